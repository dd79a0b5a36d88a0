#include "meta/currency/currency_display_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/definitions/item.h"
#include "core/events/entity_event_system.h"
#include "entities/players/stats_inputs.h"
#include "meta/membership/membership_world.h"

namespace varnhold {
namespace {

// A bag holding one summed stack per item id.
class CountingBag : public Controller, public IBagItemLookup {
 public:
  void Activate() override {}
  void Deactivate() override {}
  // Answers only a search of the whole bag, and returns null for an item it does not hold. The
  // view shows that null as 0.
  std::shared_ptr<InventorySlot> GetItem(std::int32_t itemId, std::int16_t, bool searchAll) const override {
    auto it = counts.find(itemId);
    if (!searchAll || it == counts.end()) return nullptr;
    auto slot = std::make_shared<InventorySlot>();
    slot->ItemId = itemId;
    slot->ItemCount = it->second;
    return slot;
  }
  std::map<std::int32_t, std::int32_t> counts;
};

class CurrencyDisplayTest : public MetaWorld {
 protected:
  CurrencyDisplayView& Build(const std::string& name, bool hasAddUi) {
    currency = std::make_shared<CurrencyItem>();
    // This id is the key under which the test puts the amount into the bag.
    currency->SetServerData(ServerObjectData(77));
    currency->ItemData().Name = name;
    currency->HasAddUI = hasAddUi;
    auto& object = world.Engine().CreateObject("Currency");
    // The object stays inactive until the test turns it on, so the view is first enabled with its
    // currency, button and label already in place.
    object.SetActive(false);
    auto& view = object.AddComponent<CurrencyDisplayView>();
    view.CurrencyItem = currency;
    view._plusButton = &world.Engine().CreateObject("Plus");
    auto& display = world.Engine().CreateObject("Display").AddComponent<ImageTextItemView>();
    display.Text = &world.Engine().CreateObject("Text").AddComponent<engine::Label>();
    view._currencyDisplay = &display;
    return view;
  }

  std::shared_ptr<CurrencyItem> currency;
};

TEST_F(CurrencyDisplayTest, TheCountFollowsTheBag) {
  CountingBag* bag = nullptr;
  Player local = MakeLocal(
      [&](PlayerEntity& p) { bag = p.AddController<CountingBag>(std::make_shared<CountingBag>()); });
  CurrencyDisplayView& view = Build("Mount Tokens", true);
  view.object().SetActive(true);
  EXPECT_EQ(view._currencyDisplay->Text->text, "0");
  EXPECT_TRUE(view._plusButton->activeSelf());
  bag->counts[77] = 2'500'000;
  EntityEventSystem::SendEvent(EventType::BagInventoryModified, local.entity.get());
  // Large amounts are shortened, 2,500,000 to 2.50 M, while 1,004,999 further down is still
  // written out in full.
  EXPECT_EQ(view._currencyDisplay->Text->text, "2.50 M");
  // Disabled, it stops following.
  view.object().SetActive(false);
  bag->counts[77] = 1'004'999;
  EntityEventSystem::SendEvent(EventType::BagInventoryModified, local.entity.get());
  EXPECT_EQ(view._currencyDisplay->Text->text, "2.50 M");
  // The direct call reads the bag even while the view is disabled, which shows that the old text
  // above came from the ignored event.
  view.UpdateCurrencyDisplay();
  EXPECT_EQ(view._currencyDisplay->Text->text, "1,004,999");
  // A currency the shop does not sell has no shortcut.
  CurrencyDisplayView& gold = Build("Gold Coins", false);
  gold.object().SetActive(true);
  // HasAddUI was passed as false for this currency, and that flag hides the button.
  EXPECT_FALSE(gold._plusButton->activeSelf());
}

}  // namespace
}  // namespace varnhold
