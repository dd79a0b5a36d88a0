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

// Notes each Update and goes back to sleep after it, watching what it is given.
class Sleeper : public engine::Component {
 public:
  Sleeper(Journal& journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}
  void Start() override { _journal.push_back(_tag + ".Start"); }
  void Update() override {
    _journal.push_back(_tag + ".Update");
    Sleep();
  }

 private:
  Journal& _journal;
  std::string _tag;
};

TEST(FramePhases, ASleepingComponentIsSkippedUntilWoken) {
  Journal j;
  engine::Engine e;
  auto& a = e.CreateObject("a").AddComponent<Sleeper>(j, "A");
  auto& b = e.CreateObject("b").AddComponent<Actor>(j, "B");
  auto& c = e.CreateObject("c").AddComponent<Sleeper>(j, "C");
  // Asleep before its first frame: Start still comes, the updates do not.
  c.Sleep();
  e.Frame();
  EXPECT_EQ(j, (Journal{"A.Start", "C.Start", "A.Update", "B.Update"}));
  EXPECT_TRUE(a.asleep());
  j.clear();
  e.Frame();
  EXPECT_EQ(j, (Journal{"B.Update"}));

  // Woken in a pass: one later in the order comes in this pass, one earlier in the next; the order holds.
  b.onUpdate = [&] {
    a.Wake();
    c.Wake();
  };
  j.clear();
  e.Frame();
  EXPECT_EQ(j, (Journal{"B.Update", "C.Update"}));
  j.clear();
  e.Frame();
  EXPECT_EQ(j, (Journal{"A.Update", "B.Update"}));

  // Enabled or activated again, a sleeping component is awake.
  a.SetEnabled(false);
  a.SetEnabled(true);
  c.object().SetActive(false);
  c.object().SetActive(true);
  j.clear();
  e.Frame();
  EXPECT_EQ(j, (Journal{"A.Update", "B.Update", "C.Update"}));
  EXPECT_TRUE(a.asleep() && c.asleep());
}

TEST(FramePhases, AWatchedPlacementWakesItsWatcher) {
  Journal j;
  engine::Engine e;
  auto& root = e.CreateObject("root");
  auto& watched = e.CreateObject("watched", &root);
  auto& other = e.CreateObject("other");
  auto& s = e.CreateObject("s").AddComponent<Sleeper>(j, "S");
  s.WatchPlacement(watched.transform());
  e.Frame();
  const auto updatesAfter = [&](const std::function<void()>& change) {
    j.clear();
    change();
    e.Frame();
    return j.size();
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    std::size_t updates;
  };
  const Case cases[] = {
      {"nothing", [] {}, 0},
      {"its own position",
       [&] {
         watched.transform().SetLocalPosition({1, 0, 0});
       },
       1},
      {"the same position again",
       [&] {
         watched.transform().SetLocalPosition({1, 0, 0});
       },
       0},
      {"a parent's turn", [&] { root.transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0)); }, 1},
      {"two changes before a frame",
       [&] {
         root.transform().SetLocalPosition({0, 2, 0});
         watched.transform().SetLocalScale({2, 2, 2});
       },
       1},
      {"another object's move",
       [&] {
         other.transform().SetLocalPosition({5, 0, 0});
       },
       0},
      {"a new parent", [&] { watched.SetParent(&other); }, 1},
      {"the new parent's move",
       [&] {
         other.transform().SetLocalPosition({6, 0, 0});
       },
       1},
      {"the old parent's move",
       [&] {
         root.transform().SetLocalPosition({9, 0, 0});
       },
       0},
  };
  for (const Case& c : cases) EXPECT_EQ(updatesAfter(c.change), c.updates) << c.what;

  // The watched object's end wakes the watcher once and ends the watch; so does stopping it.
  EXPECT_EQ(updatesAfter([&] { e.Destroy(&watched); }), 0u);  // it goes at the end of that frame
  EXPECT_EQ(updatesAfter([] {}), 1u);
  s.WatchPlacement(other.transform());
  s.StopWatchingPlacements();
  EXPECT_EQ(updatesAfter([&] { other.transform().SetLocalPosition({7, 0, 0}); }), 0u);

  // A watcher that goes first leaves nothing behind in the transform it watched.
  s.WatchPlacement(other.transform());
  e.Destroy(&s.object());
  e.Frame();
  other.transform().SetLocalPosition({8, 0, 0});
  EXPECT_EQ(updatesAfter([] {}), 0u);
}

}  // namespace
