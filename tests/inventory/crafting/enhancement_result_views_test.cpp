// The enhancement and transmutation results on the manual clock: what is shown, what plays and what sounds,
// recorded frame by frame in tenths of a second.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/audio/sound_manager.h"
#include "engine/asset_system.h"
#include "engine/fx/particle_system.h"
#include "inventory/actionpanel/preview_window.h"
#include "inventory/crafting/enhancement_result_views.h"
#include "inventory/views/inventory_slot_view.h"
#include "ui/framework/ui_builder.h"
#include "../views/item_views_world.h"

namespace varnhold {
namespace {

using namespace views_items;

// Sound groups that the expected logs name, registered by the constructor before a view can play
// them. The tests' own step passes in ui_enhance_charge; the other names come from the views, so
// renaming one there breaks the logs below.
const char* const kResultSounds[] = {"ui_enhance_charge", "ui_enhance_success", "ui_enhance_fail",
                                     "ui_enhance_pre_beam", "ui_chest_open_build", "ui_chest_open_explosion"};

// Holds both result views, wired by hand on one canvas. A test calls Start, then Play, then Record
// for the state Play leaves behind, then RunFor, and compares log with the expected lines. A log
// line is a stamp in tenths of a second followed by a sound or by the whole visible state.
class EnhancementResultViewsTest : public ItemViewsWorld {
 protected:
  EnhancementResultViewsTest() {
    RecordSounds(kResultSounds);

    using B = UiBuilder;
    engine::SceneObject& er = B::Rect(*canvas, "EnhanceResult", {0, 0}, {400, 800});
    enhance = &er.AddComponent<EnhancementResultView>();
    enhance->Item = &InventorySlotView::Build(er, "Item", {0, 0}, {100, 100});
    enhance->SuccessFailText = &B::Label(er, "Verdict", {0, 0}, {100, 40}, "", engine::TextKind::Rich);
    engine::SceneObject& bar = B::Rect(er, "Bar", {0, 0}, {100, 10});
    enhance->ProgressBar = &bar.AddComponent<ProgressBar>();
    enhance->ProgressBar->ProgressImage = &B::Image(bar, "Fill", {0, 0}, {100, 10});
    enhance->FailToRare = Effect(er, "Fail");
    enhance->Continue = &B::Button(er, "Continue", {0, 0}, {100, 40}, "Continue");

    engine::SceneObject& tr = B::Rect(*canvas, "TransmuteResult", {0, 0}, {400, 800});
    transmute = &tr.AddComponent<TransmuteResultView>();
    transmute->Item = &InventorySlotView::Build(tr, "Item", {0, 0}, {100, 100});
    transmute->Continue = &B::Button(tr, "Continue", {0, 0}, {100, 40}, "Continue");
    transmute->_warmupSparks = Effect(tr, "Sparks");
    // Aura is created before Strike, and Record lists playing effects in order of creation. The
    // frame where both play therefore reads "fx[ Aura Strike ]", although Strike started a second
    // earlier.
    transmute->_auraEffect = Effect(tr, "Aura");
    transmute->_strikeEffects = {Effect(tr, "Strike")};
    transmute->_endEffect = Effect(tr, "End");
    world.Pump();
  }

  // Every effect goes through here so that Record can see it: one made elsewhere would play
  // without showing in the log. The five of the fixture come first in the list, and the steps of a
  // test follow in the order they are built.
  engine::ParticleSystem* Effect(engine::SceneObject& parent, const std::string& name) {
    auto* effect = &UiBuilder::Rect(parent, name, {0, 0}, {1, 1}).AddComponent<engine::ParticleSystem>();
    effects.emplace_back(name, effect);
    return effect;
  }
  // The flag marks the step whose end reveals the result, not its start: with steps A, B (flagged)
  // and C of one second each, the item changes at 2 s, when C begins.
  ParticleEffectTransition Step(engine::SceneObject& parent, const std::string& name, float seconds, bool show,
                                std::string sound = "") {
    return {Effect(parent, name), seconds, show, std::move(sound)};
  }

  // Advances whole frames and records after each one, so a change carries the time of the frame
  // that first showed it.
  void RunFor(float seconds) {
    engine::Engine& e = world.Engine();
    const float end = e.time().time + seconds;
    // The small tolerance keeps rounding in the summed float time from adding one frame past the
    // end.
    while (e.time().time + 1e-4f < end) {
      e.Frame();
      Record();
    }
  }
  // Time since Start, rounded to the nearest tenth: 1.02 s gives "10:". Changes on neighbouring
  // frames can therefore share a stamp.
  std::string Stamp() {
    const float t = world.Engine().time().time - _start;
    return std::to_string(static_cast<int>(std::lround(t * 10))) + ":";
  }
  // A missing component counts as hidden, and so does one whose parent is switched off.
  static bool Active(const engine::Component* c) { return c && c->object().activeInHierarchy(); }
  static std::string ItemOf(InventorySlotView* view) {
    return view && view->ItemSlot ? std::to_string(view->ItemSlot->GetItemId()) : "-";
  }
  // Sounds are written before the state, which is why a sound precedes the state line of its own
  // frame in the expected logs. A sound line that follows a state line with the same stamp comes
  // from a later call.
  void Record() {
    const auto& plays = world.Engine().audio().plays();
    for (; _heard < plays.size(); ++_heard) log.push_back(Stamp() + "sound " + plays[_heard].group);
    std::string playing;
    for (const auto& [name, effect] : effects)
      if (effect->isPlaying()) playing += " " + name;
    std::string state;
    if (_enhancing) {
      state = "item=" + ItemOf(enhance->Item.get()) + " verdict=" + enhance->SuccessFailText->text +
              " bar=" + std::to_string(Active(enhance->ProgressBar.get())) +
              " continue=" + std::to_string(Active(enhance->Continue.get())) + " fx[" + playing + " ]";
    } else {
      state = "item=" + ItemOf(transmute->Item.get()) + " continue=" + std::to_string(Active(transmute->Continue.get())) +
              " fx[" + playing + " ]";
    }
    // An unchanged state adds nothing, so a phase lasting a second leaves one line, stamped with
    // its first frame.
    if (state != _lastState) log.push_back(Stamp() + state);
    _lastState = state;
  }
  // Must come before Play: sounds that Play starts at once would otherwise be skipped by the
  // cursor set here. Clearing the last state makes the next Record write a full line even if the
  // view looks as it did at the end of the previous case.
  void Start(bool enhancing) {
    _enhancing = enhancing;
    _start = world.Engine().time().time;
    log.clear();
    _lastState.clear();
    // Moves the cursor past the sounds of earlier cases, which stay in the audio list.
    _heard = world.Engine().audio().plays().size();
  }
  float Fill() const { return enhance->ProgressBar->ProgressImage->fillAmount(); }

  EnhancementResultView* enhance = nullptr;
  TransmuteResultView* transmute = nullptr;
  std::vector<std::pair<std::string, engine::ParticleSystem*>> effects;
  std::vector<std::string> log;

 private:
  bool _enhancing = true;
  float _start = 0;
  std::size_t _heard = 0;
  std::string _lastState;
};

TEST_F(EnhancementResultViewsTest, ASuccessRunsTheChainFillsTheBarToTheRevealAndShowsTheResult) {
  Spawn({});
  engine::SceneObject& er = enhance->object();
  // A and B take one second each and B reveals, so the bar runs for 2 s while C still plays after
  // the result. The chain to Mythical gets a step named M, which would show up in the log if the
  // wrong chain were picked.
  enhance->ToRare = {Step(er, "A", 1, false, "ui_enhance_charge"), Step(er, "B", 1, true), Step(er, "C", 1, false)};
  enhance->ToMythical = {Step(er, "M", 5, true)};
  Start(true);
  enhance->Play(ViewStack(kViewShield, 1), ViewStack(kViewBoots, 1), true);
  // Taken before any frame runs, this catches the sound and the effect that Play itself started.
  Record();
  // Just past the end of A: 1.05 of 2 seconds is a fill of about 0.525, inside the tolerance
  // around one half.
  RunFor(1.05f);
  // Two seconds to the reveal: half way after the first step.
  EXPECT_NEAR(Fill(), 0.5f, 0.05f);
  // Runs to about 4.5 s, well beyond the last expected change, so a stray later change would add a
  // line and fail the comparison.
  RunFor(3.5f);
  const std::vector<std::string> expected = {
      // The first step starts with the play itself.
      "0:sound ui_enhance_charge",
      "0:item=16 verdict= bar=1 continue=0 fx[ A ]",
      "10:item=16 verdict= bar=1 continue=0 fx[ B ]",
      "20:sound ui_enhance_success",
      "20:item=19 verdict=<color=#00FF00FF>Success</color> bar=0 continue=0 fx[ C ]",
      // The wait ends on the frame after its time.
      "31:item=19 verdict=<color=#00FF00FF>Success</color> bar=0 continue=1 fx[ ]",
  };
  EXPECT_EQ(log, expected);
  // The bar is hidden from the reveal on, but its fill is left at full.
  EXPECT_NEAR(enhance->ProgressBar->ProgressImage->fillAmount(), 1.f, 1e-3f);
}

TEST_F(EnhancementResultViewsTest, ChainsByRarityAndTheirEdges) {
  Spawn({});
  engine::SceneObject& er = enhance->object();
  // The step names differ from case to case because all these effects stay registered for the
  // whole test; an effect left playing by an earlier case would appear in a later log under its
  // own name.
  const struct {
    const char* what;
    std::int32_t start;
    std::vector<ParticleEffectTransition> toRare, toMythical;
    bool success;
    float seconds;
    std::vector<std::string> expected;
  } cases[] = {
      {"a rare start uses the chain to Mythical", kViewSword, {Step(er, "R1", 1, true)}, {Step(er, "M1", 0.5f, true)},
       true, 1,
       {"0:item=12 verdict= bar=1 continue=0 fx[ M1 ]", "5:sound ui_enhance_success",
        "5:item=19 verdict=<color=#00FF00FF>Success</color> bar=0 continue=1 fx[ ]"}},
      {"a failed one-step chain plays the failure effect", kViewBoots, {Step(er, "R2", 0.5f, true)}, {}, false, 1,
       {"0:item=19 verdict= bar=1 continue=0 fx[ Fail ]", "5:sound ui_enhance_fail",
        "5:item=16 verdict=<color=red>Failed</color> bar=0 continue=1 fx[ ]"}},
      {"no reveal step: no result, the bar stays, continue comes", kViewShield,
       {Step(er, "R3", 0.5f, false)}, {}, true, 1,
       {"0:item=16 verdict= bar=1 continue=0 fx[ R3 ]", "5:item=16 verdict= bar=1 continue=1 fx[ ]"}},
      {"an empty chain: continue at once", kViewShield, {}, {}, true, 0.5f,
       {"0:item=16 verdict= bar=1 continue=1 fx[ ]"}},
      {"zero-length steps start and stop in one frame", kViewShield,
       {Step(er, "Z1", 0, false), Step(er, "Z2", 0, true)}, {}, true, 0.5f,
       {"0:sound ui_enhance_success", "0:item=19 verdict=<color=#00FF00FF>Success</color> bar=0 continue=1 fx[ ]"}},
  };
  // The same view is replayed for each case, so Play also has to reset the verdict, the bar and
  // the Continue button left by the case before.
  for (const auto& c : cases) {
    enhance->ToRare = c.toRare;
    enhance->ToMythical = c.toMythical;
    Start(true);
    // The result must differ from the start for the reveal to be visible in the log, so boots (19)
    // turn into a shield (16) and the other starts turn into boots.
    enhance->Play(ViewStack(c.start, 1), ViewStack(c.start == kViewBoots ? kViewShield : kViewBoots, 1), c.success);
    // For the zero-length steps this call already sees the final state: the single state line in
    // that case shows that both steps ended inside Play, with no frame between them.
    Record();
    RunFor(c.seconds);
    EXPECT_EQ(log, c.expected) << c.what;
  }
  // A chain without a reveal step runs the bar over the whole chain.
  EXPECT_FLOAT_EQ(EnhancementResultView::ProgressSeconds({{nullptr, 1, false, ""}, {nullptr, 2, false, ""}}), 3.f);
  // Counting stops at the end of the revealing step, so the 2 s step after it is left out: 1, not
  // 3.
  EXPECT_FLOAT_EQ(EnhancementResultView::ProgressSeconds({{nullptr, 1, true, ""}, {nullptr, 2, false, ""}}), 1.f);
}

// Phases change at 1, 2, 3, 4 and 5 seconds. The item turns into the result at 4 s together with
// the explosion, and Continue follows a second later.
TEST_F(EnhancementResultViewsTest, ATransmutationRunsItsFiveTimedPhases) {
  Spawn({});
  Start(false);
  transmute->Play(ViewStack(kViewShield, 1), ViewStack(kViewBoots, 1));
  // Logs the state before any phase has begun. Unlike the enhancement chain, the sparks and their
  // sound start with the first frame, so two state lines carry the stamp 0.
  Record();
  RunFor(6.2f);
  const std::vector<std::string> expected = {
      "0:item=16 continue=0 fx[ ]",
      "0:sound ui_enhance_pre_beam",
      "0:item=16 continue=0 fx[ Sparks ]",
      "10:sound ui_chest_open_build",
      "10:item=16 continue=0 fx[ Strike ]",
      "20:item=16 continue=0 fx[ Aura Strike ]",
      "30:item=16 continue=0 fx[ Aura ]",
      "40:sound ui_chest_open_explosion",
      "40:item=19 continue=0 fx[ End ]",
      "50:item=19 continue=1 fx[ ]",
  };
  EXPECT_EQ(log, expected);
  // By now the caption is fully opaque while the button's own image is fully transparent, so just
  // the text is seen.
  EXPECT_NEAR(transmute->Continue->object().GetComponentInChildren<engine::Label>(true)->color.a, 1.f, 1e-3f);
  EXPECT_FLOAT_EQ(transmute->Continue->object().GetComponent<engine::Image>()->color.a, 0.f);
}

}  // namespace
}  // namespace varnhold
