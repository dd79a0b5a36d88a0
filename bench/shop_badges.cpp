// The shop open on 500 packs in 8 category tabs, half of them asking to be noticed and each with a level
// requirement: one QuestsModified on the local player refreshes every tab's badge. Reports the time per
// event and how many times the visible pack list was filtered per event; the goal is every badge under
// 1 ms with the list filtered once.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/core/service_fakes.h"
#include "core/definitions/data_assets.h"
#include "core/definitions/item.h"
#include "core/definitions/item_definition_manager.h"
#include "core/events/entity_event_system.h"
#include "core/events/packet_observer.h"
#include "core/services/network_entity_component.h"
#include "core/threading/main_thread_dispatcher.h"
#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/characters/stats_controller.h"
#include "entities/players/player_manager.h"
#include "meta/shop/shop_view.h"
#include "shared/packets/server/character_packets.h"
#include "ui/framework/tab_group.h"

namespace varnhold {
namespace {

// 500 does not divide evenly by 8: the first four categories get 63 packs and the last four 62.
constexpr int kShopBenchPacks = 500;
constexpr int kShopBenchTabs = 8;

// Builds the least a player needs here: a body with its entity link and character actions. It adds
// no controllers of its own, so the event is not slowed by name, guild or PvP work.
class ShopBenchPlayers : public PlayerManager {
 protected:
  bool SpawnPlayer(const std::shared_ptr<PlayerEntity>& player) override {
    engine::SceneObject& body = engine().CreateObject("Player");
    body.AddComponent<NetworkEntityComponent>();
    auto& actions = body.AddComponent<CharacterActionsController>();
    player->SetBody(&body);
    player->CharacterActionsController = &actions;
    player->ActivateControllers();
    player->Activate();
    return true;
  }
  void ReleasePlayerBody(engine::SceneObject&) override {}
};

// Set up in order of need: the item tables, then the local player, then the shop, which is shown
// last, when there are packs and a player to show it for.
struct ShopBenchWorld {
  ShopBenchWorld() {
    PacketObserver::Instance().Initialize<DispatchingPacketObserver>();
    auto& common = e.CreateObject("Common");
    common.AddComponent<MainThreadDispatcher>();
    common.AddComponent<EntityEventSystem>();
    // One category per tab, so the length of this list and the number of tab views below come from
    // the same constant.
    const ShopCategories categories[kShopBenchTabs] = {ShopCategories::General,  ShopCategories::Progression,
                                                       ShopCategories::Pets,     ShopCategories::Capes,
                                                       ShopCategories::Skins,    ShopCategories::Special,
                                                       ShopCategories::Crafting, ShopCategories::Mounts};
    BundleGroupData_Items group;
    for (int i = 0; i < kShopBenchPacks; ++i) {
      auto pack = std::make_shared<ShopPackItem>();
      pack->ServerData().ServerId = 10000 + i;
      pack->ItemData().Type = ItemTypes::ShopPackItem;
      pack->ShopPackData->PackName = "Pack " + std::to_string(i);
      pack->ShopPackData->ProductId = "pack." + std::to_string(i);
      pack->ShopPackData->ProductEnabled = true;
      pack->ShopPackData->ShopCategory = categories[i % kShopBenchTabs];
      // Runs from 500 for pack 0 down to 1 for pack 499, so the values are distinct and in the
      // reverse of the order of insertion.
      pack->SortOrder = kShopBenchPacks - i;
      // Since the category is i % 8, odd and even packs never share one: the 250 flagged packs all
      // fall in General, Pets, Skins and Crafting, and the other four categories have none.
      pack->NotifyWhenAvailable = i % 2 == 0;
      // The required level cycles from 0 to 4: pack 7 asks for 2.
      pack->ShowMinRequirements.Stats.push_back(StatValue(StatType::CombatLevel, i % 5));
      group.Objects.push_back(pack);
    }
    common.AddComponent<ItemDefinitionManager>().BuildTables(group);
    players = &common.AddComponent<ShopBenchPlayers>();
    e.Frame();
    auto spawn = std::make_shared<ServerSpawnPlayerPacket>();
    spawn->ServerInstanceId = Guid::NewGuid();
    spawn->PlayerGuid = Guid::NewGuid();
    spawn->CharacterData = std::make_shared<CharacterData>();
    // The same guid as the packet's, so the character data and the packet name one player.
    spawn->CharacterData->PlayerGuid = spawn->PlayerGuid;
    players->AddLocalPlayer(spawn);
    players->SpawnLocalPlayer();
    e.Frame();

    auto& root = e.CreateObject("ShopScreen");
    shop = &root.AddComponent<ShopView>();
    auto& content = e.CreateObject("Content", &root);
    auto& list = e.CreateObject("Packs", &content).AddComponent<ShopPackItemListView>();
    // Twenty row views are made in advance, far fewer than the packs, so building rows is kept out
    // of the timed part.
    for (int i = 0; i < 20; ++i) {
      auto& pv = e.CreateObject("Pack", &list.object()).AddComponent<ShopPackItemView>();
      pv.PackName = &e.CreateObject("Name", &pv.object()).AddComponent<engine::Label>();
      list._shopPackItemViews.emplace_back(&pv);
    }
    auto& tabs = e.CreateObject("Tabs", &content).AddComponent<ShopCategoryListView>();
    tabs._tabGroup = &tabs.object().AddComponent<TabGroup>();
    // Both states share one sprite, so switching tabs does not change the picture.
    tabs._tabGroup->TabActive = tabs._tabGroup->TabInactive = std::make_shared<engine::Sprite>();
    for (int i = 0; i < kShopBenchTabs; ++i) {
      auto& tab = e.CreateObject("Tab", &tabs.object()).AddComponent<ShopCategoryItemView>();
      tab.object().AddComponent<engine::Image>();
      tab.Text = &e.CreateObject("Text", &tab.object()).AddComponent<engine::Label>();
      // The object whose active state the benchmark reads at the end to count the badges.
      tab._notificationIcon = &e.CreateObject("Badge", &tab.object());
      tabs._categoryItemViews.emplace_back(&tab);
    }
    // The views are connected before the next frame and before Show, so the shop has its lists
    // when it opens.
    shop->_shopPackItemListView = &list;
    shop->_categoryListView = &tabs;
    shop->_packArea = &e.CreateObject("PackArea", &content);
    shop->_dailyMountHornView = &e.CreateObject("Horn", &content);
    e.Frame();
    shop->Show(nullptr);
    // Lets the work of opening finish before a benchmark starts to count.
    e.Frame();
  }

  engine::Engine e;
  // Both pointers refer to components owned by the engine above and are valid as long as it is.
  ShopBenchPlayers* players = nullptr;
  ShopView* shop = nullptr;
};

void BM_OneQuestsModifiedRefreshesEveryTabBadge(benchmark::State& state) {
  ShopBenchWorld w;
  PlayerEntity* local = PlayerManager::LocalPlayer();
  std::uint64_t events = 0;
  // The counter is shared by the whole process and has already counted the opening of the shop, so
  // the difference from this value is what matters.
  const std::uint64_t before = ShopPacks::VisibleComputations();
  for (auto _ : state) {
    // No frame is run inside the loop, so the time covers what happens within SendEvent itself;
    // work put off to a later frame would not show up.
    EntityEventSystem::SendEvent(EventType::QuestsModified, local);
    ++events;
  }
  const double filtered = static_cast<double>(ShopPacks::VisibleComputations() - before);
  // 1 means that the tabs shared one filtered list; a filter run per tab would give 8. The check
  // avoids dividing by zero when no event was sent.
  state.counters["filters_per_event"] = events ? filtered / static_cast<double>(events) : 0;
  // Counted after the loop as a check on the result: a count of 0 would mean that the events were
  // timed without any badge to show for them.
  int badges = 0;
  for (const auto& tab : w.shop->_categoryListView->_categoryItemViews)
    badges += tab->_notificationIcon->activeSelf();
  state.counters["badges_shown"] = badges;
}
BENCHMARK(BM_OneQuestsModifiedRefreshesEveryTabBadge)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace varnhold

// Defines main, which must be at global scope, so this benchmark is a program of its own.
BENCHMARK_MAIN();
