#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/render/matrix4x4.h"
#include "recorder.h"

namespace {

using enginetest::Recorder;
using Journal = std::vector<std::string>;

class Marker : public engine::Component {};
class OtherMarker : public engine::Component {};

TEST(Lifecycle, CallbacksComeInTheEngineOrder) {
  Journal j;  // outlives the engine, whose teardown still reports
  engine::Engine e;
  auto& o = e.CreateObject("o");
  o.AddComponent<Recorder>(j);
  EXPECT_EQ(j, (Journal{"R.Awake", "R.OnEnable"}));
  j.clear();

  e.Frame();  // 1/60 s: no physics step yet (0.02 s per step)
  EXPECT_EQ(j, (Journal{"R.Start", "R.Update", "R.LateUpdate"}));
  j.clear();

  e.Frame();  // 2/60 s: the first physics step falls due
  EXPECT_EQ(j, (Journal{"R.FixedUpdate", "R.Update", "R.LateUpdate"}));
  j.clear();

  e.Destroy(&o);
  EXPECT_TRUE(j.empty());  // deferred to the end of the frame, and no more updates meanwhile
  e.Frame();
  EXPECT_EQ(j, (Journal{"R.OnDisable", "R.OnDestroy"}));
}

TEST(Lifecycle, InactiveObjectWaitsForActivation) {
  Journal j;  // outlives the engine, whose teardown still reports
  engine::Engine e;
  auto& parent = e.CreateObject("parent");
  auto& child = e.CreateObject("child", &parent);
  parent.SetActive(false);
  child.AddComponent<Recorder>(j);
  e.Frame();
  EXPECT_TRUE(j.empty());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());

  parent.SetActive(true);
  EXPECT_EQ(j, (Journal{"R.Awake", "R.OnEnable"}));
  parent.SetActive(false);
  EXPECT_EQ(j.back(), "R.OnDisable");
  j.clear();
  parent.SetActive(true);
  EXPECT_EQ(j, (Journal{"R.OnEnable"}));  // Awake only once
}

TEST(Lifecycle, DisabledComponentGetsNoUpdatesButStaysAwake) {
  Journal j;  // outlives the engine, whose teardown still reports
  engine::Engine e;
  auto& r = e.CreateObject("o").AddComponent<Recorder>(j);
  r.SetEnabled(false);
  EXPECT_EQ(j.back(), "R.OnDisable");
  j.clear();
  e.RunFrames(3);
  EXPECT_TRUE(j.empty());
  r.SetEnabled(true);
  e.Frame();
  EXPECT_EQ(j, (Journal{"R.OnEnable", "R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate"}));
}

TEST(Lifecycle, ComponentAddedDuringAFrameStartsNextFrame) {
  Journal j;  // outlives the engine, whose teardown still reports
  engine::Engine e;
  struct Spawner : engine::Component {
    Journal* j;
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      object().AddComponent<Recorder>(*j, "New");
    }
  };
  auto& o = e.CreateObject("o");
  o.AddComponent<Spawner>().j = &j;
  e.Frame();
  EXPECT_EQ(j, (Journal{"New.Awake", "New.OnEnable"}));
  j.clear();
  e.Frame();
  EXPECT_EQ(j.front(), "New.Start");
}

TEST(Lifecycle, AFailingHookIsLoggedAndTheFrameGoesOn) {
  Journal j;  // outlives the engine, whose teardown still reports
  engine::Engine e;
  struct Thrower : engine::Component {
    void Update() override { throw std::runtime_error("update failed"); }
  };
  auto& o = e.CreateObject("o");
  o.AddComponent<Thrower>();
  o.AddComponent<Recorder>(j);
  e.Frame();
  EXPECT_TRUE(e.log().Contains("update failed"));
  EXPECT_EQ(e.log().Count(engine::LogType::Exception), 1);
  EXPECT_EQ(j.back(), "R.LateUpdate");
}

// The liveness test through handles.
TEST(Liveness, HandlesTestFalseOnceTheObjectIsGone) {
  struct Case {
    const char* what;
    std::function<void(engine::Engine&, engine::SceneObject&, engine::Component&)> act;
    bool objectAlive, componentAlive;
  } cases[] = {
      {"untouched", [](auto&, auto&, auto&) {}, true, true},
      {"object destroyed, frame not ended",
       [](engine::Engine& e, engine::SceneObject& o, engine::Component&) { e.Destroy(&o); }, true, true},
      {"object destroyed, frame ended",
       [](engine::Engine& e, engine::SceneObject& o, engine::Component&) {
         e.Destroy(&o);
         e.Frame();
       },
       false, false},
      {"component destroyed, frame ended",
       [](engine::Engine& e, engine::SceneObject&, engine::Component& c) {
         e.Destroy(&c);
         e.Frame();
       },
       true, false},
      {"object destroyed immediately",
       [](engine::Engine& e, engine::SceneObject& o, engine::Component&) { e.DestroyImmediate(&o); }, false,
       false},
      {"object deactivated",
       [](engine::Engine& e, engine::SceneObject& o, engine::Component&) {
         o.SetActive(false);
         e.Frame();
       },
       true, true},
  };
  for (const auto& c : cases) {
    engine::Engine e;
    auto& o = e.CreateObject("o");
    auto& m = o.AddComponent<Marker>();
    engine::Ref<engine::SceneObject> objectRef(o);
    engine::Ref<Marker> componentRef(m);
    engine::Ref<engine::Component> baseRef = componentRef;
    c.act(e, o, m);
    EXPECT_EQ(static_cast<bool>(objectRef), c.objectAlive) << c.what;
    EXPECT_EQ(static_cast<bool>(componentRef), c.componentAlive) << c.what;
    EXPECT_EQ(baseRef == nullptr, !c.componentAlive) << c.what;
    if (!c.componentAlive) {
      EXPECT_EQ(componentRef.get(), nullptr) << c.what;
    }
  }
  EXPECT_FALSE(engine::Ref<Marker>());
}

TEST(Liveness, PlainObjectsHeldElsewhereTestDestroyedAfterTheFrame) {
  engine::Engine e;
  auto asset = std::make_shared<engine::Object>("asset");
  engine::Ref<engine::Object> ref(asset.get());
  e.Destroy(asset.get());
  EXPECT_TRUE(ref);
  e.Frame();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(asset->IsDestroyed());
}

TEST(Hierarchy, DestroyTakesTheWholeSubtreeAndOnlyIt) {
  Journal j;  // outlives the engine, whose teardown still reports
  engine::Engine e;
  auto& root = e.CreateObject("root");
  auto& a = e.CreateObject("a", &root);
  auto& b = e.CreateObject("b", &a);
  auto& sibling = e.CreateObject("sibling", &root);
  a.AddComponent<Recorder>(j, "A");
  b.AddComponent<Recorder>(j, "B");
  engine::Ref<engine::SceneObject> bRef(b), siblingRef(sibling);
  j.clear();
  e.Destroy(&a);
  e.Frame();
  EXPECT_FALSE(bRef);
  EXPECT_TRUE(siblingRef);
  EXPECT_EQ(root.childCount(), 1);
  // Every component is disabled before any is destroyed.
  Journal tail(j.end() - 4, j.end());
  EXPECT_EQ(tail, (Journal{"A.OnDisable", "B.OnDisable", "A.OnDestroy", "B.OnDestroy"}));
}

// What a dying component destroys at once inside its own tree (a merged mesh under its body, the body
// itself) goes with that tree's teardown: each object once, none touched after it is freed.
class DestroysOnDestroy : public engine::Component {
 public:
  engine::SceneObject* victim = nullptr;
  void OnDestroy() override { engine::DestroyImmediate(victim); }
};

TEST(Hierarchy, ADyingComponentThatDestroysPartOfItsOwnTreeAtOnceLeavesItToTheTeardown) {
  for (const char* victim : {"child", "root"}) {
    SCOPED_TRACE(victim);
    Journal j;
    engine::Engine e;
    auto& root = e.CreateObject("root");
    auto& child = e.CreateObject("child", &root);
    child.AddComponent<Recorder>(j, "C");
    root.AddComponent<DestroysOnDestroy>().victim = std::string(victim) == "root" ? &root : &child;
    engine::Ref<engine::SceneObject> childRef(child);
    j.clear();
    e.Destroy(&root);
    e.Frame();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(j, (Journal{"C.OnDisable", "C.OnDestroy"}));
  }
}

TEST(Hierarchy, ReparentKeepsWorldPlacementOrLocalLayout) {
  engine::Engine e;
  auto& p = e.CreateObject("p");
  p.transform().SetLocalPosition({10, 0, 0});
  p.transform().SetLocalScale({2, 2, 2});
  p.transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
  auto& c = e.CreateObject("c");
  c.transform().SetLocalPosition({1, 2, 3});

  c.SetParent(&p, true);
  EXPECT_TRUE(engine::Approximately(c.transform().position(), {1, 2, 3}, 1e-4f));
  EXPECT_TRUE(engine::Approximately(c.transform().lossyScale(), {1, 1, 1}, 1e-5f));

  c.SetParent(nullptr, true);
  EXPECT_TRUE(engine::Approximately(c.transform().localPosition(), {1, 2, 3}, 1e-4f));
  EXPECT_EQ(e.activeScene().RootObjects().size(), 2u);

  c.transform().SetLocalPosition({1, 0, 0});
  c.SetParent(&p, false);
  // Rotated 90 degrees about Y and scaled by 2: local +X lands on world -Z, two units away.
  EXPECT_TRUE(engine::Approximately(c.transform().position(), {10, 0, -2}, 1e-4f));
}

TEST(Hierarchy, ReparentUnderOwnDescendantIsRefused) {
  engine::Engine e;
  auto& a = e.CreateObject("a");
  auto& b = e.CreateObject("b", &a);
  a.SetParent(&b);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 1);
}

TEST(Hierarchy, ReparentUnderInactiveParentDisables) {
  Journal j;  // outlives the engine, whose teardown still reports
  engine::Engine e;
  auto& inactive = e.CreateObject("inactive");
  inactive.SetActive(false);
  auto& o = e.CreateObject("o");
  o.AddComponent<Recorder>(j);
  j.clear();
  o.SetParent(&inactive);
  EXPECT_EQ(j, (Journal{"R.OnDisable"}));
  o.SetParent(nullptr);
  EXPECT_EQ(j.back(), "R.OnEnable");
}

TEST(Hierarchy, ComponentQueries) {
  engine::Engine e;
  auto& root = e.CreateObject("root");
  auto& a = e.CreateObject("a", &root);
  auto& a1 = e.CreateObject("a1", &a);
  auto& b = e.CreateObject("b", &root);
  auto& m1 = a1.AddComponent<Marker>();
  auto& m2 = b.AddComponent<Marker>();
  auto& rootOther = root.AddComponent<OtherMarker>();
  a.SetActive(false);

  EXPECT_EQ(root.GetComponentInChildren<Marker>(), &m2);      // a is inactive
  EXPECT_EQ(root.GetComponentInChildren<Marker>(true), &m1);  // depth first, in order
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{&m1, &m2}));
  EXPECT_EQ(a1.GetComponentInParent<OtherMarker>(true), &rootOther);
  EXPECT_EQ(b.GetComponentInParent<OtherMarker>(), &rootOther);
  EXPECT_EQ(root.GetComponent<Marker>(), nullptr);
  EXPECT_EQ(m2.GetComponent<Marker>(), &m2);
}

TEST(Transform, WorldAndLocalConversions) {
  engine::Engine e;
  auto& o = e.CreateObject("o");
  o.transform().SetLocalPosition({1, 2, 3});
  o.transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
  EXPECT_TRUE(engine::Approximately(o.transform().TransformPoint({1, 0, 0}), {1, 3, 3}, 1e-5f));
  EXPECT_TRUE(engine::Approximately(o.transform().InverseTransformPoint({1, 3, 3}), {1, 0, 0}, 1e-5f));
  EXPECT_TRUE(engine::Approximately(o.transform().right(), {0, 1, 0}, 1e-5f));

  o.transform().LookAt({1, 2, 10});
  EXPECT_TRUE(engine::Approximately(o.transform().forward(), {0, 0, 1}, 1e-5f));
  o.transform().LookAt({11, 2, 3});
  EXPECT_TRUE(engine::Approximately(o.transform().forward(), {1, 0, 0}, 1e-5f));
}

TEST(Transform, EulerAnglesRoundTrip) {
  engine::Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30}, {350, 200, 5}};
  for (auto angles : cases) {
    auto q = engine::Quaternion::Euler(angles);
    auto back = engine::Quaternion::Euler(q.eulerAngles());
    EXPECT_TRUE(engine::Approximately(q, back, 1e-4f)) << angles.x << "," << angles.y << "," << angles.z;
  }
}

// World placement is kept between reads: every way a parent's placement or the parent itself changes
// must reach the children below.
TEST(Transform, ChildrenFollowEveryChangeAbove) {
  using engine::Approximately;
  using engine::Quaternion;
  using engine::Vector3;
  engine::Engine e;
  auto& root = e.CreateObject("root");
  auto& mid = e.CreateObject("mid", &root);
  auto& leaf = e.CreateObject("leaf", &mid);
  mid.transform().SetLocalPosition({1, 0, 0});
  leaf.transform().SetLocalPosition({0, 0, 2});
  EXPECT_TRUE(Approximately(leaf.transform().position(), {1, 0, 2}, 1e-5f));

  // A write to a parent's local position, and one to the root's.
  mid.transform().SetLocalPosition({3, mid.transform().localPosition().y, mid.transform().localPosition().z});
  EXPECT_TRUE(Approximately(leaf.transform().position(), {3, 0, 2}, 1e-5f));
  root.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  EXPECT_TRUE(Approximately(leaf.transform().position(), {2, 0, -3}, 1e-5f));
  EXPECT_TRUE(Approximately(leaf.transform().forward(), {1, 0, 0}, 1e-5f));
  root.transform().SetLocalScale({2, 2, 2});
  EXPECT_TRUE(Approximately(leaf.transform().position(), {4, 0, -6}, 1e-5f));
  EXPECT_TRUE(Approximately(leaf.transform().lossyScale(), {2, 2, 2}, 1e-5f));
  EXPECT_TRUE(Approximately(leaf.transform().TransformPoint({0, 0, 1}), {6, 0, -6}, 1e-5f));
  EXPECT_TRUE(Approximately(leaf.transform().InverseTransformPoint({6, 0, -6}), {0, 0, 1}, 1e-5f));

  // Moved under another parent, keeping its local layout, then back to the root of the scene.
  auto& other = e.CreateObject("other");
  other.transform().SetLocalPosition({0, 10, 0});
  leaf.SetParent(&other, false);
  EXPECT_TRUE(Approximately(leaf.transform().position(), {0, 10, 2}, 1e-5f));
  EXPECT_TRUE(Approximately(leaf.transform().lossyScale(), {1, 1, 1}, 1e-5f));
  leaf.SetParent(nullptr, false);
  EXPECT_TRUE(Approximately(leaf.transform().position(), {0, 0, 2}, 1e-5f));

  // A parent destroyed and a new one in its place: the child under it sees the new one.
  leaf.SetParent(&mid, false);
  EXPECT_TRUE(Approximately(leaf.transform().position(), {4, 0, -6}, 1e-5f));
  auto& spare = e.CreateObject("spare", &root);
  spare.transform().SetLocalPosition({0, 1, 0});
  leaf.SetParent(&spare, false);
  e.DestroyImmediate(&mid);
  auto& fresh = e.CreateObject("fresh");
  fresh.transform().SetLocalPosition({5, 5, 5});
  leaf.SetParent(&fresh, false);
  EXPECT_TRUE(Approximately(leaf.transform().position(), {5, 5, 7}, 1e-5f));

  // Read together, place and turn are exactly what the two reads give, at the root and below it.
  fresh.transform().SetLocalRotation(Quaternion::Euler(0, 30, 10));
  for (const engine::Transform* t : {&fresh.transform(), &leaf.transform()}) {
    Vector3 position;
    Quaternion rotation;
    t->GetPositionAndRotation(position, rotation);
    const Vector3 expectedPosition = t->position();
    const Quaternion expectedRotation = t->rotation();
    EXPECT_EQ(std::memcmp(&position, &expectedPosition, sizeof position), 0);
    EXPECT_EQ(std::memcmp(&rotation, &expectedRotation, sizeof rotation), 0);
  }

  // The stamp holds while nothing changes and through a write of the same value; any change above
  // gives a new one, also when only the parent was read between two changes.
  const std::uint64_t leafStamp = leaf.transform().worldStamp();
  EXPECT_EQ(leaf.transform().worldStamp(), leafStamp);
  fresh.transform().SetLocalRotation(fresh.transform().localRotation());
  EXPECT_EQ(leaf.transform().worldStamp(), leafStamp);
  fresh.transform().SetLocalPosition({5, 6, 5});
  EXPECT_TRUE(Approximately(fresh.transform().position(), {5, 6, 5}, 1e-5f));
  fresh.transform().SetLocalPosition({5, 7, 5});
  EXPECT_NE(leaf.transform().worldStamp(), leafStamp);
  EXPECT_TRUE(Approximately(leaf.transform().position(),
                            fresh.transform().TransformPoint(leaf.transform().localPosition()), 1e-5f));
  EXPECT_NEAR(leaf.transform().position().y, 7, 1e-5f);
}

// World placements made from scratch, down from the root: what every transform must read whatever was read
// or written before.
engine::Matrix4x4 WorldFromScratch(const engine::Transform& t) {
  const engine::Matrix4x4 local =
      engine::Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  return t.parent() ? WorldFromScratch(*t.parent()) * local : local;
}

TEST(Transform, EveryPlacementFollowsAnyMixOfMovesReadsNewParentsAndDestroys) {
  using engine::Approximately;
  using engine::Quaternion;
  using engine::SceneObject;
  using engine::Vector3;
  engine::Engine e;
  std::mt19937 random(104);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto value = [&] { return static_cast<float>(pick(200) - 100) / 25.f; };
  std::vector<SceneObject*> objects;
  const auto create = [&] {
    SceneObject* parent = objects.empty() || pick(4) == 0 ? nullptr : objects[pick(int(objects.size()))];
    SceneObject& o = e.CreateObject("o" + std::to_string(objects.size()), parent);
    o.transform().SetLocalPosition({value(), value(), value()});
    objects.push_back(&o);
  };
  const auto isBelow = [](const SceneObject* o, const SceneObject* above) {
    for (; o; o = o->parent())
      if (o == above) return true;
    return false;
  };
  const auto check = [&](const SceneObject& o, int step) {
    const Vector3 expected = WorldFromScratch(o.transform()).MultiplyPoint3x4(Vector3{});
    EXPECT_TRUE(Approximately(o.transform().position(), expected, 1e-3f * (1 + expected.magnitude())))
        << o.name << " at step " << step;
  };
  for (int i = 0; i < 16; ++i) create();
  for (int step = 0; step < 3000; ++step) {
    SceneObject& o = *objects[pick(int(objects.size()))];
    switch (pick(8)) {
      case 0:
      case 1:
        o.transform().SetLocalPosition({value(), value(), value()});
        break;
      case 2:
        o.transform().SetLocalRotation(Quaternion::Euler(value() * 20, value() * 20, value() * 20));
        break;
      case 3:
        o.transform().SetLocalScale({1 + pick(3) * 0.5f, 1, 1 + pick(2) * 0.25f});
        break;
      case 4: {
        SceneObject* parent = pick(5) == 0 ? nullptr : objects[pick(int(objects.size()))];
        if (!parent || !isBelow(parent, &o)) o.SetParent(parent, pick(2) == 0);
        break;
      }
      case 5: {
        // The object and everything below it go; as many come back.
        const std::size_t before = objects.size();
        std::erase_if(objects, [&](SceneObject* x) { return isBelow(x, &o); });
        e.DestroyImmediate(&o);
        while (objects.size() < before) create();
        break;
      }
      default:
        // A read makes the object and its parents current, so that the next change has to reach them.
        check(o, step);
        break;
    }
    if (step % 100 == 99) {
      for (const SceneObject* x : objects) check(*x, step);
    }
  }
}

}  // namespace
