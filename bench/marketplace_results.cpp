// The marketplace's Buy tab over 5,000 results sorted by three columns (cost, then name, then level): a
// change of the name filter filters, sorts and redraws the visible rows. Goal: under 20 ms per redraw on
// one core, the sort keys worked out once per result set (not per comparison). Reported as this thread's
// processor time per redraw, and the time of one result set's arrival (the keys computed) for comparison.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "meta/marketplace/marketplace_window.h"

namespace varnhold {
namespace {

constexpr int kResults = 5000;
constexpr int kResultItems = 60;
constexpr std::int32_t kResultFirstId = 20000;

// Derives the listings from their index, apart from the Guids and the start time, so every run
// sorts the same prices and items.
std::vector<std::shared_ptr<MarketplaceItem>> ResultSet() {
  std::vector<std::shared_ptr<MarketplaceItem>> results;
  const DateTime start = DateTime::UtcNow();
  for (int i = 0; i < kResults; ++i) {
    auto listing = std::make_shared<MarketplaceItem>();
    listing->Identifier = MarketplaceItemIdentifier{Guid::NewGuid(), MarketplaceItemSlotType::First};
    listing->SellerName = "Seller " + std::to_string(i % 700);
    // Scatters the prices so that the set does not arrive in cost order: index 1 gives 7920, index
    // 13 gives 2948. 7919 shares no factor with 100000, so all 5,000 prices differ, and the
    // largest product, 39,587,081, fits an int.
    listing->PricePerItem = 1 + (i * 7919) % 100000;
    listing->StartDate = start - TimeSpan::FromMinutes(i % 2000);
    listing->Item = std::make_shared<InventorySlot>();
    // Cycles through the 60 ids that ResultsWorld defines; items 0 to 19 occur 84 times, the
    // others 83 times.
    listing->Item->ItemId = kResultFirstId + i % kResultItems;
    listing->Item->ItemCount = 1 + i % 50;
    listing->Item->SlotId = static_cast<std::int16_t>(i % 48);
    results.push_back(listing);
  }
  return results;
}

struct ResultsWorld {
  ResultsWorld() {
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    BundleGroupData_Items group;
    // Every sixth item is an Eel, ten in all, and 834 of the 5,000 listings carry one.
    const char* kinds[] = {"Eel", "Trout", "Pike", "Carp", "Perch", "Salmon"};
    for (int i = 0; i < kResultItems; ++i) {
      auto item = std::make_shared<Item>();
      item->ServerData().ServerId = kResultFirstId + i;
      item->ItemData().Name = std::string(kinds[i % 6]) + " of the " + std::to_string(i) + "th marsh";
      item->ItemData().ItemSubCategory = ItemSubCategory::FoodRaw;
      // Items 0, 3, up to 57 require a combat level equal to their index; the others have no
      // requirement.
      if (i % 3 == 0) item->ItemData().Requirements.Stats.push_back(StatValue(StatType::CombatLevel, i));
      group.Objects.push_back(item);
    }
    common.AddComponent<ItemDefinitionManager>().BuildTables(group);
    e.Frame();
    window = MarketplaceWindow::Build(e.activeScene());
    e.Frame();
    window.view->SelectTab(MarketplaceViews::Buy);
    search = window.view->MarketplaceSearchView.get();
    search->SetCategories({{ItemCategory::Consumable, {ItemSubCategory::FoodRaw}}});
    search->SetResults(ResultSet());
    // The headers are pressed once each, after the results are in. The order of the presses sets
    // the order of the sort columns, so the outer loop runs over the types and the inner one finds
    // the matching header.
    for (MarketplaceHeaderType pressed : {MarketplaceHeaderType::Cost, MarketplaceHeaderType::Name,
                                          MarketplaceHeaderType::Level}) {
      for (MarketplaceSortableHeader* header : search->SortableHeaders())
        if (header->HeaderType == pressed) header->ToggleSort();
    }
  }

  engine::Engine e;
  MarketplaceWindow window;
  MarketplaceSearchView* search = nullptr;
};

void BM_MarketplaceFilterChangeOverSortedResults(benchmark::State& state) {
  ResultsWorld world;
  double cpuMs = 0;
  bool narrow = false;
  std::size_t shown = 0;
  for (auto _ : state) {
    // Flips the filter each time, so the text really changes in every iteration. The mean thus
    // mixes narrowing to "eel" with going back to the full list, and the rows counter shows
    // whichever came last.
    narrow = !narrow;
    const double before = bench::ThreadCpuMs();
    world.search->SearchField->SetText(narrow ? "eel" : "");
    cpuMs += bench::ThreadCpuMs() - before;
    shown = world.search->FilteredResults().size();
  }
  // Guards the figure: a redraw over missing results or sorts would look fast and mean nothing.
  if (world.search->SortBy().size() != 3 || world.search->MarketplaceItems().size() != kResults)
    state.SkipWithError("the results or the sort definitions are not in place");
  state.counters["cpu_ms_per_redraw"] = cpuMs / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(shown);
}
BENCHMARK(BM_MarketplaceFilterChangeOverSortedResults)->Unit(benchmark::kMillisecond);

void BM_MarketplaceResultSetArrives(benchmark::State& state) {
  ResultsWorld world;
  // Built once outside the loop, so creating the listings is not timed. The sorts set up by
  // ResultsWorld are already in place when the set arrives.
  const auto results = ResultSet();
  double cpuMs = 0;
  for (auto _ : state) {
    const double before = bench::ThreadCpuMs();
    world.search->SetResults(results);
    cpuMs += bench::ThreadCpuMs() - before;
  }
  state.counters["cpu_ms_per_result_set"] = cpuMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MarketplaceResultSetArrives)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnhold

BENCHMARK_MAIN();
