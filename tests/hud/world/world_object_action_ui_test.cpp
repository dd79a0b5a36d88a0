/*
 * Tests the row of action buttons shown for a world object: which buttons are placed, in which
 * slots, and what a tap or a double tap raises. ActionRow builds a small engine with the row, its
 * slots and its buttons, and records every sound played and every offered action raised. A test
 * builds the row, makes offers and shows them for a target, then taps the slot buttons, since
 * those carry the click listeners and not the action buttons placed inside them. The row registers
 * with the UI manager on its first frame, so the manager is created beforehand.
 */
#include "hud/world/world_object_action_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/engine.h"
#include "hud/world/world_ui_manager.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {
namespace {

class HelperTap : public engine::Component, public IButtonTapListener {
 public:
  void OnClick() override { ++taps; }
  int taps = 0;
};

// Stands in for the rule that decides whether a PvP attack may be offered; it gives the same
// answer for every target and refuses by default.
class PvpRule : public engine::Component, public IPvpTargetRule {
 public:
  bool IsValidPvpTarget(engine::SceneObject&) const override { return valid; }
  bool valid = false;
};

// A smaller priority number comes first, so a button with 1 is placed before one with 2.
struct ButtonSpec {
  ActionTypes type;
  int priority;
};

class ActionRow {
 public:
  // The hooks are global and the sound hook captures this fixture, so they are reset before use
  // and again in the destructor; otherwise a later sound would write into a destroyed object.
  ActionRow() {
    UiHooks::ResetAll();
    UiHooks::PlayEventSound() = [this](const std::string& name) { sounds.push_back(name); };
    e.CreateObject("Managers").AddComponent<WorldUIManager>();
    pvp = &e.CreateObject("Pvp").AddComponent<PvpRule>();
    e.singletons().Set(typeid(IPvpTargetRule), engine::Ref<engine::Component>(pvp));
  }
  ~ActionRow() { UiHooks::ResetAll(); }

  // Each slot sits inside its own clickable holder, while the action buttons start directly under
  // the row. The closing frame runs the row's start, which hides the buttons, so Build must come
  // before Show.
  void Build(int slots, const std::vector<ButtonSpec>& buttons) {
    auto& rowObject = e.CreateObject("ActionRow");
    row = &rowObject.AddComponent<WorldObjectActionUI>();
    for (int i = 0; i < slots; ++i) {
      auto& holder = e.CreateObject("SlotButton" + std::to_string(i), &rowObject);
      slotButtons.push_back(&holder.AddComponent<engine::Button>());
      row->ActionParents.push_back(&e.CreateObject("Slot" + std::to_string(i), &holder));
    }
    for (const auto& spec : buttons) {
      auto& o = e.CreateObject("Button" + std::to_string(static_cast<int>(spec.type)), &rowObject);
      o.AddComponent<engine::Animator>();
      auto& b = o.AddComponent<WorldObjectActionButtonUI>();
      b.ActionType = spec.type;
      b.Priority = spec.priority;
      row->ButtonActions.push_back(&b);
    }
    e.Frame();
  }

  // The listener records the type in this fixture's raised list, so an offer must not be raised
  // after its ActionRow is gone.
  ActionTypeAction Offer(ActionTypes type) {
    ActionTypeAction a;
    a.ActionType = type;
    a.Action->AddListener(engine::Event<>::Handler::Lambda([this, type] { raised.push_back(type); }));
    return a;
  }

  // The action type shown in each slot, None for an empty one.
  std::vector<ActionTypes> Shown() const {
    std::vector<ActionTypes> out;
    for (const auto& slot : row->ActionParents) {
      auto* b = slot->childCount() ? slot->GetChild(0)->GetComponent<WorldObjectActionButtonUI>() : nullptr;
      out.push_back(b && b->object().activeSelf() ? b->ActionType : ActionTypes::None);
    }
    return out;
  }

  // Counts the click listeners over all slots, which reveals any left behind by an earlier target
  // or by Hide.
  std::size_t ListenerTotal() const {
    std::size_t n = 0;
    for (auto* b : slotButtons) n += b->onClick.ListenerCount();
    return n;
  }

  engine::Engine e;
  PvpRule* pvp = nullptr;
  WorldObjectActionUI* row = nullptr;
  std::vector<engine::Button*> slotButtons;
  std::vector<std::string> sounds;
  std::vector<ActionTypes> raised;
  // Its initializer uses the engine, so it must stay declared after e, because members are
  // initialized in declaration order.
  engine::SceneObject* target = &e.CreateObject("Target");
};

using enum ActionTypes;

TEST(ActionRowTest, StartRegistersTheRowAndHidesEveryButton) {
  ActionRow r;
  r.Build(2, {{Mine, 2}, {Info, 1}});
  EXPECT_EQ(WorldUIManager::Instance()->WorldObjectActionUI.get(), r.row);
  EXPECT_EQ(IWorldObjectActionRow::Instance(), r.row);
  for (const auto& b : r.row->ButtonActions) EXPECT_FALSE(b->object().activeSelf());
}

struct SlotCase {
  const char* name;
  int slots;
  std::vector<ButtonSpec> buttons;
  // The order of the offers does not affect the slots; priority does, then the order of the button
  // list. With five offers and three slots, priorities 1, 2 and 3 get in, while 4 and 5 are
  // dropped.
  std::vector<ActionTypes> offered;
  bool validPvp;
  std::vector<ActionTypes> expected;
};

TEST(ActionRowTest, ButtonsFillTheSlotsByPriority) {
  const std::vector<SlotCase> cases = {
      {"priority order", 2, {{Mine, 2}, {Info, 1}}, {Mine, Info}, false, {Info, Mine}},
      {"pvp attack skipped without a gap",
       3,
       {{PvpAttack, 0}, {Info, 1}, {Mine, 2}},
       {PvpAttack, Info, Mine},
       false,
       {Info, Mine, None}},
      {"pvp attack on a valid target",
       2,
       {{PvpAttack, 0}, {Info, 1}},
       {PvpAttack, Info},
       true,
       {PvpAttack, Info}},
      {"three slots, five buttons",
       3,
       {{Attack, 5}, {Mine, 4}, {Info, 3}, {Take, 2}, {Open, 1}},
       {Attack, Mine, Info, Take, Open},
       false,
       {Open, Take, Info}},
      {"equal priorities keep the list order", 2, {{Mine, 1}, {Info, 1}}, {Info, Mine}, false, {Mine, Info}},
      {"unoffered buttons stay hidden", 2, {{Mine, 1}, {Info, 2}}, {Info}, false, {Info, None}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActionRow fresh;
    fresh.pvp->valid = c.validPvp;
    fresh.Build(c.slots, c.buttons);
    ActionTypeActions offered;
    for (auto t : c.offered) offered.push_back(fresh.Offer(t));
    fresh.row->Show(offered, fresh.target);
    EXPECT_EQ(fresh.Shown(), c.expected);
    // The sound plays once per Show, however many buttons are placed.
    EXPECT_EQ(fresh.sounds, std::vector<std::string>{"ui_action_button_appear"});
    EXPECT_EQ(fresh.row->Target.get(), fresh.target);
  }
}

TEST(ActionRowTest, TappingASlotRaisesItsActionAndTheHelperListener) {
  ActionRow r;
  r.Build(2, {{Mine, 2}, {Info, 1}});
  auto& helper = r.row->ButtonActions[0]->object().AddComponent<HelperTap>();
  r.row->Show({r.Offer(Mine), r.Offer(Info)}, r.target);
  // Info has priority 1 and takes slot 0, so slot 1 holds Mine, the button that carries the
  // helper. The later tap on slot 0 leaves the helper's count at 1.
  r.slotButtons[1]->OnPointerClick();
  EXPECT_EQ(r.raised, std::vector<ActionTypes>{Mine});
  EXPECT_EQ(helper.taps, 1);
  r.slotButtons[0]->OnPointerClick();
  EXPECT_EQ(r.raised, (std::vector<ActionTypes>{Mine, Info}));
  EXPECT_EQ(helper.taps, 1);
}

TEST(ActionRowTest, PlacedButtonsStretchOverTheSlotAndPlayTheirAnimationAfterTheFrame) {
  ActionRow r;
  r.Build(1, {{Mine, 1}});
  r.row->Show({r.Offer(Mine)}, r.target);
  auto& rect = engine::RectOf(r.row->ButtonActions[0]->object());
  EXPECT_EQ(rect.anchorMin(), (engine::Vector2{0, 0}));
  EXPECT_EQ(rect.anchorMax(), (engine::Vector2{1, 1}));
  auto* animator = r.row->ButtonActions[0]->GetComponent<engine::Animator>();
  // Show does not start the animation at once; it plays with the next frame.
  EXPECT_EQ(animator->playCount, 0);
  r.e.Frame();
  EXPECT_EQ(animator->playCount, 1);
  EXPECT_EQ(animator->lastPlayedState, WorldObjectActionButtonUI::kAnimationState);
}

TEST(ActionRowTest, ASecondTargetLeavesNoListenerOfTheFirst) {
  ActionRow r;
  r.Build(2, {{Mine, 2}, {Info, 1}});
  r.row->Show({r.Offer(Mine), r.Offer(Info)}, r.target);
  auto& second = r.e.CreateObject("Second");
  std::vector<ActionTypes> secondRaised;
  ActionTypeAction attack;
  attack.ActionType = Info;
  // Built by hand and not through Offer, so that the second target's action lands in its own list
  // and cannot be confused with the first target's.
  attack.Action->AddListener(engine::Event<>::Handler::Lambda([&] { secondRaised.push_back(Info); }));
  r.row->Show({attack}, &second);
  EXPECT_EQ(r.ListenerTotal(), 1u);
  // Every slot is tapped, including the one now empty, so a listener left from the first target
  // would fill r.raised.
  for (auto* b : r.slotButtons) b->OnPointerClick();
  EXPECT_TRUE(r.raised.empty());
  EXPECT_EQ(secondRaised, std::vector<ActionTypes>{Info});
  EXPECT_EQ(r.Shown(), (std::vector<ActionTypes>{Info, None}));
}

TEST(ActionRowTest, HideReturnsTheButtonsAndKeepsTheTarget) {
  ActionRow r;
  r.Build(2, {{Mine, 2}, {Info, 1}});
  r.row->Show({r.Offer(Mine), r.Offer(Info)}, r.target);
  r.row->Hide();
  EXPECT_FALSE(r.row->IsShowing());
  EXPECT_EQ(r.ListenerTotal(), 0u);
  for (const auto& b : r.row->ButtonActions) {
    EXPECT_FALSE(b->object().activeSelf());
    // The buttons must go back under the row, as one left in a slot would still count as that
    // slot's child.
    EXPECT_EQ(b->object().parent(), &r.row->object());
  }
  EXPECT_EQ(r.row->Target.get(), r.target);
  r.row->Hide();  // a second hide does nothing
}

TEST(ActionRowTest, AnEmptyListShowsNothingAndPlaysNoSound) {
  ActionRow r;
  r.Build(2, {{Mine, 2}});
  r.row->Show({}, r.target);
  EXPECT_EQ(r.Shown(), (std::vector<ActionTypes>{None, None}));
  EXPECT_TRUE(r.sounds.empty());
  r.row->InvokeHighestPriorityAction({});
  EXPECT_TRUE(r.raised.empty());
}

// Ties go the other way than in the slots: of two offers with equal priority the later one wins,
// so Mine then Info raises Info. Offers without a button are passed over, unless none has one;
// then the first offer runs.
TEST(ActionRowTest, DoubleTapRunsTheHighestPriorityAction) {
  struct Case {
    const char* name;
    std::vector<ButtonSpec> buttons;
    std::vector<ActionTypes> offered;
    ActionTypes expected;
  };
  const std::vector<Case> cases = {
      {"smallest priority", {{Mine, 2}, {Info, 1}}, {Mine, Info}, Info},
      {"equal priorities: the later offer", {{Mine, 1}, {Info, 1}}, {Mine, Info}, Info},
      {"equal priorities, other order", {{Mine, 1}, {Info, 1}}, {Info, Mine}, Mine},
      {"actions without a button passed over", {{Mine, 3}}, {Info, Mine}, Mine},
      {"no button at all: the first offer", {{Attack, 1}}, {Take, Info}, Take},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ActionRow fresh;
    fresh.Build(1, c.buttons);
    ActionTypeActions offered;
    for (auto t : c.offered) offered.push_back(fresh.Offer(t));
    // Called without a Show first, so the choice depends on the offers and the button list, not on
    // what is on screen.
    fresh.row->InvokeHighestPriorityAction(offered);
    EXPECT_EQ(fresh.raised, std::vector<ActionTypes>{c.expected});
  }
}

}  // namespace
}  // namespace varnhold
