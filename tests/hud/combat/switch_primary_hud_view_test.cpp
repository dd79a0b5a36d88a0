/*
 * Checks the weapon-switch button of the combat HUD: its two icons, its placeholder, the packet a
 * press sends and the cooldown that follows. The tests put worn pieces into the faked equipment
 * and send the event for a changed inventory, after which the view shows the pieces flagged as
 * secondary. Presses go through the button's own click event, and their effect is read from the
 * packets the client recorded and from the cooldown flag. A player must be spawned before anything
 * is worn, because the event is sent on the local player.
 */
#include "hud/combat/switch_primary_hud_view.h"

#include "core/definitions/data_assets.h"
#include "core/events/entity_event_data.h"
#include "hud/combat/combat_hud_builder.h"
#include "hud/combat/combat_hud_fixture.h"
#include "shared/packets/client/bag_packets.h"

namespace varnhold {
namespace {

// The last id is left out of the item table, to stand for a piece the client has no definition of.
constexpr std::int32_t kBlade = 501, kBuckler = 502, kStaff = 503, kUnknown = 999;

class WeaponSwitch : public CombatHudTest {
 protected:
  WeaponSwitch() {
    BundleGroupData_Items group;
    auto add = [&](std::int32_t id, ItemTypes type, const char* icon) {
      auto item = std::make_shared<EquipableItem>();
      item->ServerData().ServerId = id;
      item->ItemData().Type = type;
      item->IconSpriteAtlas = "Test";
      item->IconName = icon;
      // The sprite is registered under the same name the item refers to, so an icon can be matched
      // by name later.
      SpriteNamed(icon);
      group.Objects.push_back(item);
    };
    add(kBlade, ItemTypes::MainHand, "Blade");
    add(kBuckler, ItemTypes::OffHand, "Buckler");
    add(kStaff, ItemTypes::MainHand, "Staff");
    items->BuildTables(group);
    hud = CombatHudBuilder::Build(e.CreateObject("HUD"));
    view = hud.weaponSwitch;
    e.Frame();
  }
  static std::shared_ptr<EquipmentInventorySlot> Worn(std::int32_t id, bool secondary) {
    auto slot = std::make_shared<EquipmentInventorySlot>();
    slot->ItemId = id;
    // The slot id is taken from the item id, so different pieces never share a slot.
    slot->SlotId = static_cast<std::int16_t>(id);
    slot->Secondary = secondary;
    return slot;
  }
  void Wear(std::vector<std::shared_ptr<EquipmentInventorySlot>> slots) {
    equipment.slots = std::move(slots);
    Send(EventType::EquipmentInventoryModified);
  }
  std::string Icon(const engine::Image* image) const { return image->sprite ? image->sprite->name : "none"; }
  bool CoolingDown() const { return view->CoolDown()->IsCoolingDown; }

  CombatHud hud;
  SwitchPrimaryHUDView* view = nullptr;
};

// The last field is both the number of packets a press must send and, when above zero, the sign
// that the cooldown must start.
struct SetCase {
  const char* name;
  std::vector<std::shared_ptr<EquipmentInventorySlot>> slots;
  bool placeholder;
  const char* mainHand;
  const char* offHand;
  std::size_t sends;
};

TEST_F(WeaponSwitch, TheSecondarySetDecidesIconsPlaceholderAndWhetherAPressSends) {
  SpawnWith({});
  const SetCase cases[] = {
      {"none (the primary pieces do not count)",
       {Worn(kBlade, false), Worn(kBuckler, false)},
       true,
       "none",
       "none",
       0},
      {"main hand only", {Worn(kBlade, false), Worn(kStaff, true)}, false, "Staff", "none", 1},
      {"off hand only", {Worn(kBlade, false), Worn(kBuckler, true)}, false, "none", "Buckler", 1},
      {"both", {Worn(kStaff, true), Worn(kBuckler, true)}, false, "Staff", "Buckler", 1},
      {"a piece without a definition shows as none", {Worn(kUnknown, true)}, true, "none", "none", 0},
  };
  for (const SetCase& c : cases) {
    // A press in the case before leaves the button cooling down, and that would swallow the press
    // of this case, so the cooldown is ended first.
    view->CoolDown()->CompleteCoolDown(ButtonCoolDownView::CompleteAnimation::Small, true);
    client->Sent.clear();
    Wear(c.slots);
    EXPECT_EQ(view->Placeholder->activeSelf(), c.placeholder) << c.name;
    EXPECT_EQ(Icon(view->MainhandImage), c.mainHand) << c.name;
    EXPECT_EQ(Icon(view->OffhandImage), c.offHand) << c.name;
    for (engine::Image* image : {view->MainhandImage, view->OffhandImage}) {
      const bool shown = image->sprite != nullptr;
      EXPECT_EQ(image->enabled(), shown) << c.name;
      // An empty side has its image disabled and its alpha already at the empty value, which is
      // where a later fade starts from.
      if (!shown) {
        EXPECT_FLOAT_EQ(image->crossFadeAlpha(), SwitchPrimaryHUDView::EmptyIconAlpha) << c.name;
      }
    }
    hud.switchButton->onClick.Invoke();
    EXPECT_EQ(SentCount<ClientSwitchPrimaryAndSecondaryPacket>(), c.sends) << c.name;
    EXPECT_EQ(CoolingDown(), c.sends > 0) << c.name;
  }
  EXPECT_TRUE(e.log().Contains("no item definition for the secondary item 999"));
}

TEST_F(WeaponSwitch, ShownIconsFadeInOnRealTime) {
  SpawnWith({});
  // Only a primary piece is worn, so the main hand icon is empty and the staff below has to fade
  // in.
  Wear({Worn(kBuckler, false)});
  e.time().timeScale = 0;
  Wear({Worn(kStaff, true)});
  // Read before any frame has run: a value below 1 shows that the icon fades and does not jump to
  // full.
  EXPECT_LT(view->MainhandImage->crossFadeAlpha(), 1.0f);
  e.RunFrames(12);  // 0.6 s of frames, none of game time
  EXPECT_FLOAT_EQ(view->MainhandImage->crossFadeAlpha(), 1.0f);
}

TEST_F(WeaponSwitch, PressesWithinTheCooldownSendOnceAndTheServerOrDeathEndsIt) {
  SpawnWith({});
  Wear({Worn(kBlade, false), Worn(kStaff, true)});
  hud.switchButton->onClick.Invoke();
  // Four frames of 0.05 s make 0.2 s, which is still within the cooldown, so the second press
  // sends nothing.
  e.RunFrames(4);
  hud.switchButton->onClick.Invoke();
  EXPECT_EQ(SentCount<ClientSwitchPrimaryAndSecondaryPacket>(), 1u);
  Send(EventType::SwitchWeaponCoolDownComplete);
  EXPECT_FALSE(CoolingDown());
  EXPECT_TRUE(hud.switchButton->interactable);

  hud.switchButton->onClick.Invoke();
  EXPECT_EQ(SentCount<ClientSwitchPrimaryAndSecondaryPacket>(), 2u);
  auto alive = std::make_shared<CharacterStateUpdatedEventData>();
  // A change to a living state must leave the cooldown running; only the dead state further down
  // ends it.
  alive->CharacterState = CharacterState::Combat;
  Send(EventType::CharacterStateUpdated, alive);
  EXPECT_TRUE(CoolingDown());
  auto dead = std::make_shared<CharacterStateUpdatedEventData>();
  dead->CharacterState = CharacterState::Dead;
  Send(EventType::CharacterStateUpdated, dead);
  EXPECT_FALSE(CoolingDown());
  // The third packet shows that the button really works again after the death, beyond the flag
  // being cleared.
  hud.switchButton->onClick.Invoke();
  EXPECT_EQ(SentCount<ClientSwitchPrimaryAndSecondaryPacket>(), 3u);
}

}  // namespace
}  // namespace varnhold
