// The frame's per-phase lists: which components a phase visits, in which order, as they are enabled,
// disabled, activated, reparented and destroyed, also in the middle of a pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "recorder.h"

namespace {

using enginetest::Recorder;
using Journal = std::vector<std::string>;

// Notes its updates and runs an action in its first Update.
class Actor : public engine::Component {
 public:
  Actor(Journal& journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}
  std::function<void()> onUpdate;
  void Update() override {
    _journal.push_back(_tag + ".Update");
    if (auto f = std::exchange(onUpdate, nullptr)) f();
  }

 private:
  Journal& _journal;
  std::string _tag;
};

// The hooks overridden out of reach of the engine's look-up, and one level down.
class PrivateHooks : public engine::Component {
 public:
  explicit PrivateHooks(Journal& journal) : _journal(journal) {}

 private:
  void FixedUpdate() override { _journal.push_back("P.FixedUpdate"); }
  void Update() override { _journal.push_back("P.Update"); }
  void LateUpdate() override { _journal.push_back("P.LateUpdate"); }
  Journal& _journal;
};
class InheritedHooks : public PrivateHooks {
 public:
  using PrivateHooks::PrivateHooks;
};
class StartOnly : public engine::Component {
 public:
  explicit StartOnly(Journal& journal) : _journal(journal) {}
  void Start() override { _journal.push_back("S.Start"); }

 private:
  Journal& _journal;
};

Journal Updates(const Journal& j) {
  Journal out;
  for (const auto& s : j) {
    if (s.ends_with(".Update")) out.push_back(s);
  }
  return out;
}

TEST(FramePhases, RegistrationOrderHoldsThroughDisableAndReactivation) {
  Journal j;
  engine::Engine e;
  auto& a = e.CreateObject("a").AddComponent<Recorder>(j, "A");
  auto& b = e.CreateObject("b").AddComponent<Recorder>(j, "B");
  auto& c = e.CreateObject("c").AddComponent<Recorder>(j, "C");
  e.Frame();
  b.SetEnabled(false);
  a.object().SetActive(false);
  j.clear();
  e.Frame();
  EXPECT_EQ(Updates(j), (Journal{"C.Update"}));
  // Back on in the other order: the phase keeps the order they were added in.
  b.SetEnabled(true);
  a.object().SetActive(true);
  j.clear();
  e.Frame();
  EXPECT_EQ(Updates(j), (Journal{"A.Update", "B.Update", "C.Update"}));
  // Off and on again before a frame ends.
  c.SetEnabled(false);
  c.SetEnabled(true);
  j.clear();
  e.Frame();
  EXPECT_EQ(Updates(j), (Journal{"A.Update", "B.Update", "C.Update"}));
}

TEST(FramePhases, ChangesInThePassTakeEffectAtOnce) {
  struct Case {
    const char* name;
    std::function<void(Actor& first, Actor& later, engine::SceneObject& laterParent)> change;
    Journal updates;
  };
  const std::vector<Case> cases = {
      {"a later one enabled",
       [](Actor&, Actor& later, engine::SceneObject&) { later.SetEnabled(true); },
       {"F.Update", "M.Update", "L.Update"}},
      {"a later one disabled",
       [](Actor&, Actor& later, engine::SceneObject&) {
         later.SetEnabled(true);
         later.SetEnabled(false);
       },
       {"F.Update", "M.Update"}},
      {"its parent deactivated",
       [](Actor&, Actor& later, engine::SceneObject& parent) {
         later.SetEnabled(true);
         parent.SetActive(false);
       },
       {"F.Update", "M.Update"}},
      {"its parent destroyed",
       [](Actor&, Actor& later, engine::SceneObject& parent) {
         later.SetEnabled(true);
         engine::Destroy(&parent);
       },
       {"F.Update", "M.Update"}},
      {"itself disabled",
       [](Actor& first, Actor&, engine::SceneObject&) { first.SetEnabled(false); },
       {"F.Update", "M.Update"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal j;
    engine::Engine e;
    auto& first = e.CreateObject("first").AddComponent<Actor>(j, "F");
    e.CreateObject("middle").AddComponent<Actor>(j, "M");
    auto& parent = e.CreateObject("parent");
    auto& later = e.CreateObject("later", &parent).AddComponent<Actor>(j, "L");
    e.Frame();  // all started
    later.SetEnabled(false);
    first.onUpdate = [&] { c.change(first, later, parent); };
    j.clear();
    e.Frame();
    EXPECT_EQ(j, c.updates);
  }
}

TEST(FramePhases, ReparentingUnderAnInactiveOrDoomedParentStopsUpdates) {
  Journal j;
  engine::Engine e;
  auto& off = e.CreateObject("off");
  off.SetActive(false);
  auto& doomed = e.CreateObject("doomed");
  auto& child = e.CreateObject("child");
  child.AddComponent<Recorder>(j, "C");
  e.Frame();

  child.SetParent(&off);
  EXPECT_FALSE(child.activeInHierarchy());
  j.clear();
  e.Frame();
  EXPECT_TRUE(Updates(j).empty());

  off.SetActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
  j.clear();
  e.Frame();
  EXPECT_EQ(Updates(j), (Journal{"C.Update"}));

  engine::Destroy(&doomed);
  child.SetParent(&doomed);  // before the end of the frame: no more calls, then gone with it
  j.clear();
  e.Frame();
  EXPECT_EQ(j, (Journal{"C.OnDisable", "C.OnDestroy"}));
}

TEST(FramePhases, ActiveInHierarchyFollowsEveryParent) {
  engine::Engine e;
  auto& root = e.CreateObject("root");
  auto& mid = e.CreateObject("mid", &root);
  auto& leaf = e.CreateObject("leaf", &mid);
  root.SetActive(false);
  EXPECT_FALSE(leaf.activeInHierarchy());
  mid.SetActive(false);
  root.SetActive(true);
  EXPECT_FALSE(leaf.activeInHierarchy());
  EXPECT_TRUE(root.activeInHierarchy());
  auto& late = e.CreateObject("late", &leaf);  // made under an inactive parent
  EXPECT_FALSE(late.activeInHierarchy());
  mid.SetActive(true);
  EXPECT_TRUE(late.activeInHierarchy());
  leaf.SetParent(nullptr);
  root.SetActive(false);
  EXPECT_TRUE(late.activeInHierarchy());
}

TEST(FramePhases, HooksOverriddenPrivatelyOrInheritedAreCalled) {
  Journal j;
  engine::Engine e;
  e.CreateObject("p").AddComponent<PrivateHooks>(j);
  e.CreateObject("i").AddComponent<InheritedHooks>(j);
  e.CreateObject("s").AddComponent<StartOnly>(j);
  e.RunFrames(2);  // the second frame has the first physics step
  EXPECT_EQ(j, (Journal{"S.Start", "P.Update", "P.Update", "P.LateUpdate", "P.LateUpdate", "P.FixedUpdate",
                        "P.FixedUpdate", "P.Update", "P.Update", "P.LateUpdate", "P.LateUpdate"}));
}

}  // namespace
