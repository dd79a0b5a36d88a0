#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/box_collider.h"
#include "engine/engine.h"
#include "engine/physics/cloth.h"

namespace engine {
namespace {

BoxCollider& Box(Engine& e, Vector3 at, Vector3 size, int layer) {
  SceneObject& o = e.CreateObject("box");
  o.layer = layer;
  o.transform().SetPosition(at);
  auto& box = o.AddComponent<BoxCollider>();
  box.SetSize(size);
  return box;
}

TEST(Physics, BoxCastDownFindsGroundAtItsDistanceAndHonoursLayersAndActivity) {
  Engine e;
  Box(e, {0, 5, 0}, {10, 1, 10}, 3);   // top at 5.5
  Box(e, {0, 20, 0}, {10, 1, 10}, 4);  // another layer, nearer
  BoxCollider& off = Box(e, {0, 30, 0}, {10, 1, 10}, 3);
  off.object().SetActive(false);
  std::array<RaycastHit, 10> hits{};
  int n = Physics::BoxCastNonAlloc({0.5f, 80, 0.5f}, {0.5f, 0.05f, 0.5f}, {0, -1, 0}, hits, 120, 1 << 3);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(hits[0].distance, 80 - 0.05f - 5.5f, 1e-4f);
  // The box's edge reaches one half tile beyond the ground's edge and still hits it.
  EXPECT_EQ(Physics::BoxCastNonAlloc({5.4f, 80, 0}, {0.5f, 0.05f, 0.5f}, {0, -1, 0}, hits, 120, 1 << 3), 1);
  EXPECT_EQ(Physics::BoxCastNonAlloc({5.6f, 80, 0}, {0.5f, 0.05f, 0.5f}, {0, -1, 0}, hits, 120, 1 << 3), 0);
  // Too short a cast, and the wrong mask.
  EXPECT_EQ(Physics::BoxCastNonAlloc({0, 80, 0}, {0.5f, 0.05f, 0.5f}, {0, -1, 0}, hits, 50, 1 << 3), 0);
  EXPECT_EQ(Physics::BoxCastNonAlloc({0, 80, 0}, {0.5f, 0.05f, 0.5f}, {0, -1, 0}, hits, 120, 1 << 5), 0);
  EXPECT_EQ(
      Physics::BoxCastNonAlloc({0, 80, 0}, {0.5f, 0.05f, 0.5f}, {0, -1, 0}, hits, 120, (1 << 3) | (1 << 4)),
      2);
}

TEST(Physics, HitBufferCapsTheHitsAndOverlapsStartAtZero) {
  Engine e;
  for (int i = 0; i < 12; ++i) Box(e, {0, static_cast<float>(i), 0}, {1, 0.5f, 1}, 0);
  std::array<RaycastHit, 10> hits{};
  EXPECT_EQ(Physics::BoxCastNonAlloc({0, 80, 0}, {0.5f, 0.05f, 0.5f}, {0, -1, 0}, hits, 120, -1), 10);
  // Starting inside the first box.
  std::array<RaycastHit, 1> one{};
  ASSERT_EQ(Physics::BoxCastNonAlloc({0, 0, 0}, {0.1f, 0.1f, 0.1f}, {0, -1, 0}, one, 0.01f, -1), 1);
  EXPECT_EQ(one[0].distance, 0);
  // A destroyed collider is gone at once for the queries.
  BoxCollider& late = Box(e, {50, 0, 0}, {1, 1, 1}, 0);
  e.DestroyImmediate(&late.object());
  EXPECT_EQ(Physics::RaycastNonAlloc({50, 10, 0}, {0, -1, 0}, one, 100, -1), 0);
  // No direction: no cast.
  EXPECT_EQ(Physics::BoxCastNonAlloc({0, 80, 0}, {1, 1, 1}, {0, 0, 0}, hits, 120, -1), 0);
}

TEST(Physics, SphereCastsRoundTheCornersOfBoxesAndMeetSpheres) {
  Engine e;
  Box(e, {0, 10, 0}, {4, 1, 4}, 7);  // a roof, bottom at 9.5
  std::array<RaycastHit, 10> hits{};
  ASSERT_EQ(Physics::SphereCastNonAlloc({0, 1, 0}, 1, {0, 1, 0}, hits, 20, 1 << 7), 1);
  EXPECT_NEAR(hits[0].distance, 9.5f - 1 - 1, 1e-3f);
  // Beside the roof's corner: the grown box would be hit, the rounded one is not.
  EXPECT_EQ(Physics::SphereCastNonAlloc({2.8f, 1, 2.8f}, 1, {0, 1, 0}, hits, 20, 1 << 7), 0);
  EXPECT_EQ(Physics::SphereCastNonAlloc({2.6f, 1, 2.6f}, 1, {0, 1, 0}, hits, 20, 1 << 7), 1);
  EXPECT_EQ(Physics::SphereCastNonAlloc({0, 1, 0}, 1, {0, 1, 0}, hits, 5, 1 << 7), 0);

  SceneObject& ball = e.CreateObject("ball");
  ball.transform().SetPosition({10, 0, 0});
  ball.AddComponent<SphereCollider>().SetRadius(1);
  ASSERT_EQ(Physics::SphereCastNonAlloc({0, 0, 0}, 0.5f, {1, 0, 0}, hits, 20, 1), 1);
  EXPECT_NEAR(hits[0].distance, 8.5f, 1e-3f);
  ASSERT_EQ(Physics::BoxCastNonAlloc({0, 0, 0}, {0.5f, 0.5f, 0.5f}, {1, 0, 0}, hits, 20, 1), 1);
  EXPECT_NEAR(hits[0].distance, 8.5f, 1e-3f);
}

// Records what a side hears of its triggers.
class TriggerLog : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider& other) override {
    log->push_back(object().name + " enter " + other.object().name);
  }
  void OnTriggerExit(Collider& other) override {
    log->push_back(object().name + " exit " + other.object().name);
  }
};

// A trigger zone at the origin that logs what enters and leaves it.
BoxCollider& LoggedZone(Engine& e, std::vector<std::string>& log) {
  e.time().fixedDeltaTime = 1.f / 50;
  BoxCollider& zone = Box(e, {0, 0, 0}, {4, 4, 4}, 0);
  zone.object().name = "zone";
  zone.SetIsTrigger(true);
  zone.object().AddComponent<TriggerLog>().log = &log;
  return zone;
}

TEST(Physics, TriggersReportABodyEnteringAndLeavingOncePerPair) {
  Engine e;
  std::vector<std::string> log;
  BoxCollider& zone = LoggedZone(e, log);
  BoxCollider& walker = Box(e, {10, 0, 0}, {1, 1, 1}, 0);
  walker.object().name = "walker";
  walker.object().AddComponent<Rigidbody>();
  walker.object().AddComponent<TriggerLog>().log = &log;
  // A plain collider without a body is not a walker: it never triggers.
  Box(e, {0, 0, 0}, {1, 1, 1}, 0).object().name = "wall";

  e.RunFrames(3);
  EXPECT_TRUE(log.empty());
  walker.transform().SetPosition({1, 0, 0});
  e.RunFrames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"zone enter walker", "walker enter zone"}));
  log.clear();
  walker.transform().SetPosition({20, 0, 0});
  e.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"zone exit walker", "walker exit zone"}));
  // A trigger destroyed while a body stands in it forgets the contact without a report.
  log.clear();
  walker.transform().SetPosition({0, 0, 0});
  e.RunFrames(2);
  ASSERT_EQ(log.size(), 2u);
  e.DestroyImmediate(&zone.object());
  e.RunFrames(2);
  EXPECT_EQ(log.size(), 2u);
}

// Whether a collider is a body follows its rigidbodies and its parents from step to step, while nothing
// moves: a rigidbody added, switched off and on, or destroyed, and the collider moved under another one.
TEST(Physics, ABodyIsWhatItsRigidbodiesAndParentsMakeItNow) {
  Engine e;
  std::vector<std::string> log;
  LoggedZone(e, log);
  BoxCollider& part = Box(e, {0, 0, 0}, {1, 1, 1}, 0);
  part.object().name = "part";
  SceneObject& rider = e.CreateObject("rider");
  const auto step = [&] {
    log.clear();
    e.RunFrames(3);
    return log;
  };
  using Log = std::vector<std::string>;
  EXPECT_EQ(step(), Log{});
  Rigidbody& own = part.object().AddComponent<Rigidbody>();
  EXPECT_EQ(step(), Log{"zone enter part"});
  own.SetDetectCollisions(false);
  EXPECT_EQ(step(), Log{"zone exit part"});
  // A parent's rigidbody makes it a body again.
  Rigidbody& above = rider.AddComponent<Rigidbody>();
  part.object().SetParent(&rider);
  EXPECT_EQ(step(), Log{"zone enter part"});
  above.SetEnabled(false);
  EXPECT_EQ(step(), Log{"zone exit part"});
  above.SetEnabled(true);
  EXPECT_EQ(step(), Log{"zone enter part"});
  // Out from under it again, with its own switched off.
  part.object().SetParent(nullptr);
  EXPECT_EQ(step(), Log{"zone exit part"});
  // Its own destroyed, a second one on the object takes its place.
  own.SetDetectCollisions(true);
  part.object().AddComponent<Rigidbody>().SetDetectCollisions(false);
  EXPECT_EQ(step(), Log{"zone enter part"});
  e.DestroyImmediate(&own);
  EXPECT_EQ(step(), Log{"zone exit part"});
  // Under a tall stack of switched-off rigidbodies, the one at the top still counts.
  SceneObject* top = &e.CreateObject("top");
  Rigidbody& topBody = top->AddComponent<Rigidbody>();
  topBody.SetDetectCollisions(false);
  SceneObject* under = top;
  for (int i = 0; i < 6; ++i) {
    SceneObject& next = e.CreateObject("level");
    next.AddComponent<Rigidbody>().SetDetectCollisions(false);
    next.SetParent(under);
    under = &next;
  }
  part.object().SetParent(under);
  EXPECT_EQ(step(), Log{});
  topBody.SetDetectCollisions(true);
  EXPECT_EQ(step(), Log{"zone enter part"});
}

// Hears every step and every stay, to check a stay comes once per step between enter and exit.
class TriggerStepLog : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void FixedUpdate() override { log->push_back("step"); }
  void OnTriggerEnter(Collider&) override { log->push_back("enter"); }
  void OnTriggerStay(Collider&) override { log->push_back("stay"); }
  void OnTriggerExit(Collider&) override { log->push_back("exit"); }
};

TEST(Physics, ABodyInsideATriggerStaysInEveryStepAfterItsEnterUntilItLeaves) {
  Engine e;
  e.time().fixedDeltaTime = 1.f / 50;
  std::vector<std::string> log;
  BoxCollider& zone = Box(e, {0, 0, 0}, {4, 4, 4}, 0);
  zone.SetIsTrigger(true);
  zone.object().AddComponent<TriggerStepLog>().log = &log;
  BoxCollider& walker = Box(e, {1, 0, 0}, {1, 1, 1}, 0);
  walker.object().AddComponent<Rigidbody>();

  e.RunFrames(4);
  walker.transform().SetPosition({20, 0, 0});
  e.RunFrames(2);
  // Between steps: the enter, then one stay per step, then the exit; no stay after leaving.
  std::vector<std::string> events;
  std::size_t steps = 0;
  for (const auto& line : log) (line == "step" ? void(++steps) : events.push_back(line));
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), "enter");
  EXPECT_EQ(events.back(), "exit");
  std::size_t stepsInside = 0;
  bool inside = false;
  std::string previous;
  for (const auto& line : log) {
    if (line == "enter") inside = true;
    if (line == "exit") inside = false;
    if (line == "step" && inside) ++stepsInside;
    if (line == "stay") {
      EXPECT_EQ(previous, "step") << "one stay per step, after the step's fixed update";
    }
    previous = line;
  }
  EXPECT_EQ(std::count(events.begin(), events.end(), "stay"), static_cast<long>(stepsInside) - 1);
  EXPECT_GE(stepsInside, 2u);
}

}  // namespace
// Writes "<trigger> <event> <body>" for every report on the trigger's side.
class PairLog : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider& other) override { Add("enter", other); }
  void OnTriggerStay(Collider& other) override { Add("stay", other); }
  void OnTriggerExit(Collider& other) override { Add("exit", other); }

 private:
  void Add(const char* what, Collider& other) {
    log->push_back(object().name + " " + what + " " + other.object().name);
  }
};

bool BoundsOverlap(const Bounds& a, const Bounds& b) {
  return a.min().x <= b.max().x && a.max().x >= b.min().x && a.min().y <= b.max().y &&
         a.max().y >= b.min().y && a.min().z <= b.max().z && a.max().z >= b.min().z;
}

// Bodies and triggers of every size wander over and beyond each other (a wide zone, small pads, a trigger
// that moves, one that covers the whole area), are switched off and on and resized; each step's reports must
// be those of testing every pair:
// enters, stays and exits in the order of the bodies' and triggers' creation, exits in the order the
// contacts began. Some of the bodies move in each step, or most, or all of them; in one world their
// rigidbodies are switched off and on as well.
TEST(Physics, TriggerReportsMatchTestingEveryPairAsThingsMove) {
  struct Case {
    const char* what;
    float moves;           // the chance that a body moves in a step
    float rigidbodyFlips;  // the chance that a body's rigidbody is switched in a step
  };
  const Case cases[] = {
      {"some move", 0.3f, 0},
      {"most move", 0.7f, 0},
      {"all move", 1, 0},
      {"rigidbodies switched", 0.5f, 0.15f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    std::vector<std::string> log;
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    std::vector<BoxCollider*> triggers, bodies;
    std::vector<Rigidbody*> rigidbodies;
    const Vector3 triggerSizes[] = {{0.5f, 1, 0.5f}, {2, 2, 2},        {1, 1, 6},
                                    {30, 4, 30},     {1000, 10, 1000}, {3, 3, 3}};
    for (std::size_t i = 0; i < std::size(triggerSizes); ++i) {
      BoxCollider& t = Box(e, {uniform(-20, 20), 0, uniform(-20, 20)}, triggerSizes[i], 0);
      t.object().name = "t" + std::to_string(i);
      t.SetIsTrigger(true);
      t.object().AddComponent<PairLog>().log = &log;
      triggers.push_back(&t);
    }
    for (int i = 0; i < 40; ++i) {
      BoxCollider& b =
          Box(e, {uniform(-20, 20), 0, uniform(-20, 20)}, {uniform(0.2f, 4), 1, uniform(0.2f, 4)}, 0);
      b.object().name = "b" + std::to_string(i);
      rigidbodies.push_back(&b.object().AddComponent<Rigidbody>());
      bodies.push_back(&b);
    }
    std::vector<std::pair<BoxCollider*, BoxCollider*>> kept;
    for (int step = 0; step < 120; ++step) {
      // Now and then nothing moves for a while: every pair stays.
      const bool still = step >= 60 && step < 70;
      for (BoxCollider* b : bodies) {
        if (!still && uniform(0, 1) < c.moves) {
          b->transform().SetLocalPosition(b->transform().localPosition() +
                                          Vector3{uniform(-3, 3), 0, uniform(-3, 3)});
        }
      }
      // Now and then a body or a trigger is switched off or on, and a body takes another size.
      if (!still && uniform(0, 1) < 0.2f) {
        BoxCollider* b = bodies[static_cast<std::size_t>(uniform(0, 1) * 39.99f)];
        b->SetEnabled(!b->enabled());
      }
      if (!still && uniform(0, 1) < 0.1f) {
        BoxCollider* t = triggers[static_cast<std::size_t>(uniform(0, 1) * 5.99f)];
        t->SetEnabled(!t->enabled());
      }
      if (!still && uniform(0, 1) < 0.2f) {
        bodies[static_cast<std::size_t>(uniform(0, 1) * 39.99f)]->SetSize(
            {uniform(0.2f, 4), 1, uniform(0.2f, 4)});
      }
      if (!still && uniform(0, 1) < c.rigidbodyFlips) {
        Rigidbody* r = rigidbodies[static_cast<std::size_t>(uniform(0, 1) * 39.99f)];
        r->SetEnabled(!r->enabled());
      }
      // A trigger that stood still for a while moves, one jumps far off and back, and the wide zone shifts.
      if (!still) {
        if (step % 10 == 0)
          triggers[1]->transform().SetLocalPosition({uniform(-20, 20), 0, uniform(-20, 20)});
        Transform& far = triggers[2]->transform();
        far.SetLocalPosition({step % 20 < 10 ? 500.f : 0.f, far.localPosition().y, far.localPosition().z});
        if (step % 7 == 0) {
          Transform& wandering = triggers[4]->transform();
          wandering.SetLocalPosition(
              {wandering.localPosition().x, wandering.localPosition().y, uniform(-520, -480)});
        }
      }

      std::vector<std::pair<BoxCollider*, BoxCollider*>> now;
      for (std::size_t i = 0; i < bodies.size(); ++i) {
        BoxCollider* b = bodies[i];
        for (BoxCollider* t : triggers) {
          if (b->enabled() && rigidbodies[i]->enabled() && t->enabled() &&
              BoundsOverlap(b->worldBounds(), t->worldBounds()))
            now.emplace_back(b, t);
        }
      }
      auto in = [](const auto& list, const auto& pair) {
        return std::find(list.begin(), list.end(), pair) != list.end();
      };
      std::vector<std::string> expected;
      for (const auto& p : now) {
        if (!in(kept, p)) expected.push_back(p.second->object().name + " enter " + p.first->object().name);
      }
      for (const auto& p : now) {
        if (in(kept, p)) expected.push_back(p.second->object().name + " stay " + p.first->object().name);
      }
      std::vector<std::pair<BoxCollider*, BoxCollider*>> next;
      for (const auto& p : kept) {
        if (in(now, p)) {
          next.push_back(p);
        } else {
          expected.push_back(p.second->object().name + " exit " + p.first->object().name);
        }
      }
      for (const auto& p : now) {
        if (!in(kept, p)) next.push_back(p);
      }
      kept = next;

      log.clear();
      Physics::StepTriggers(e);
      EXPECT_EQ(log, expected) << "step " << step;
      if (log != expected) break;
    }
  }
}

namespace {

// A sphere, a box and a capsule on one object, under a parent and a grandparent that are placed, turned
// and scaled.
struct ShapeRig {
  SceneObject* top;
  SceneObject* parent;
  SceneObject* holder;
  SphereCollider* sphere;
  BoxCollider* box;
  CapsuleCollider* capsule;

  explicit ShapeRig(Engine& e) {
    top = &e.CreateObject("top");
    top->transform().SetLocalPosition({3, 1, -2});
    parent = &e.CreateObject("parent");
    parent->SetParent(top);
    parent->transform().SetLocalPosition({1, 2, 3});
    parent->transform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    holder = &e.CreateObject("holder");
    holder->SetParent(parent);
    holder->transform().SetLocalPosition({0.5f, 0, 0});
    sphere = &holder->AddComponent<SphereCollider>();
    box = &holder->AddComponent<BoxCollider>();
    box->SetSize({1, 2, 3});
    capsule = &holder->AddComponent<CapsuleCollider>();
  }

  std::array<Bounds, 4> Read() const {
    Vector3 c;
    float r = 0;
    sphere->worldSphere(c, r);
    return {sphere->worldBounds(), box->worldBounds(), capsule->worldBounds(), Bounds(c, Vector3{r, r, r})};
  }
};

bool SameBits(const Bounds& a, const Bounds& b) { return std::memcmp(&a, &b, sizeof(Bounds)) == 0; }

// A collider's kept world shape follows every change of its shape fields and of the placement here or
// above, and matches what a collider set up the same way makes from scratch.
TEST(Physics, KeptWorldShapesFollowTheirFieldsAndEveryPlacementAbove) {
  enum : unsigned { kSphere = 1, kBox = 2, kCapsule = 4, kAll = 7 };
  // `changes`: the shapes that must move; the others keep their bits, but for a change that keeps the
  // world placement by making it again (rounding may differ then).
  struct Case {
    const char* what;
    unsigned changes;
    std::function<void(ShapeRig&, Engine&)> change;
    bool remade = false;
  };
  const Case cases[] = {
      {"sphere radius", kSphere, [](ShapeRig& r, Engine&) { r.sphere->SetRadius(1.25f); }},
      {"sphere centre", kSphere,
       [](ShapeRig& r, Engine&) {
         r.sphere->SetCenter({0, 1, 0});
       }},
      {"box size", kBox,
       [](ShapeRig& r, Engine&) {
         r.box->SetSize({4, 1, 1});
       }},
      {"box centre", kBox,
       [](ShapeRig& r, Engine&) {
         r.box->SetCenter({0, 0, -1});
       }},
      {"capsule radius", kCapsule, [](ShapeRig& r, Engine&) { r.capsule->SetRadius(1.5f); }},
      {"capsule height", kCapsule, [](ShapeRig& r, Engine&) { r.capsule->SetHeight(5); }},
      {"capsule centre", kCapsule,
       [](ShapeRig& r, Engine&) {
         r.capsule->SetCenter({1, 0, 0});
       }},
      {"own position", kAll,
       [](ShapeRig& r, Engine&) {
         r.holder->transform().SetLocalPosition({0, 0, 4});
       }},
      {"own rotation", kBox,
       [](ShapeRig& r, Engine&) { r.holder->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90)); }},
      {"own scale", kAll,
       [](ShapeRig& r, Engine&) {
         r.holder->transform().SetLocalScale({1, 3, 1});
       }},
      {"parent position", kAll,
       [](ShapeRig& r, Engine&) {
         r.parent->transform().SetLocalPosition({-5, 0, 0});
       }},
      {"parent rotation", kAll,
       [](ShapeRig& r, Engine&) { r.parent->transform().SetLocalRotation(Quaternion::Euler(0, 120, 0)); }},
      {"parent scale", kAll,
       [](ShapeRig& r, Engine&) {
         r.parent->transform().SetLocalScale({0.5f, 1, 1});
       }},
      {"grandparent position", kAll,
       [](ShapeRig& r, Engine&) {
         r.top->transform().SetLocalPosition({0, 40, 0});
       }},
      {"another parent", kAll,
       [](ShapeRig& r, Engine& e) {
         SceneObject& other = e.CreateObject("other");
         other.transform().SetPosition({100, 0, 0});
         r.holder->SetParent(&other, false);
       }},
      {"no parent, keeping its place", 0, [](ShapeRig& r, Engine&) { r.holder->SetParent(nullptr, true); },
       true},
      {"not finite", kSphere | kBox,
       [](ShapeRig& r, Engine&) {
         r.sphere->SetRadius(std::numeric_limits<float>::quiet_NaN());
         r.box->SetCenter({std::numeric_limits<float>::infinity(), 0, 0});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    ShapeRig warm(e);
    const std::array<Bounds, 4> before = warm.Read();
    EXPECT_TRUE(SameBits(warm.Read()[1], before[1]));
    c.change(warm, e);
    const std::array<Bounds, 4> after = warm.Read();
    // Set up the same way without a read before the change: made from scratch.
    ShapeRig fresh(e);
    c.change(fresh, e);
    const std::array<Bounds, 4> made = fresh.Read();
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_TRUE(SameBits(after[i], made[i])) << "shape " << i;
    }
    const unsigned changed = (SameBits(before[0], after[0]) ? 0u : kSphere) |
                             (SameBits(before[1], after[1]) ? 0u : kBox) |
                             (SameBits(before[2], after[2]) ? 0u : kCapsule);
    if (!c.remade) {
      EXPECT_EQ(changed & (kAll & ~c.changes), 0u) << "changed: " << changed;
    }
    // A change that moves a shape moves it by more than rounding.
    for (int i = 0; i < 3; ++i) {
      if (c.changes & (1u << i)) {
        EXPECT_FALSE(after[static_cast<std::size_t>(i)] == before[static_cast<std::size_t>(i)])
            << "shape " << i;
      }
    }
    // The queries see the shape where it is now.
    if (std::isfinite(after[2].center.x)) {
      std::array<Collider*, 8> found{};
      const int n = Physics::OverlapSphereNonAlloc(after[2].center, 0.01f, found, -1);
      EXPECT_NE(std::find(found.begin(), found.begin() + n, warm.capsule), found.begin() + n);
    }
  }
}

// Every query lists its hits in the order the colliders were created, whatever their places; a buffer
// too short keeps the first of them. A collider made where a destroyed one was comes last.
TEST(Physics, QueriesListHitsInCreationOrderAndAShortBufferKeepsTheFirst) {
  Engine e;
  std::vector<Collider*> made;
  // Along the x axis, far and near mixed; every third a sphere, some of them triggers.
  const float places[] = {40, -3, 12, 7, 55, 0, 21, -9, 33, 4, 16, 28};
  for (std::size_t i = 0; i < std::size(places); ++i) {
    SceneObject& o = e.CreateObject("c" + std::to_string(i));
    o.transform().SetPosition({places[i], 0, 0});
    Collider* c = nullptr;
    if (i % 3 == 0) {
      c = &o.AddComponent<SphereCollider>();
    } else {
      c = &o.AddComponent<BoxCollider>();
    }
    c->SetIsTrigger(i % 4 == 1);
    made.push_back(c);
  }
  // One gone from the middle, one made after it near the start of the line.
  e.DestroyImmediate(&made[5]->object());
  made.erase(made.begin() + 5);
  SceneObject& late = e.CreateObject("late");
  late.transform().SetPosition({-20, 0, 0});
  made.push_back(&late.AddComponent<BoxCollider>());

  using Query = std::function<std::vector<Collider*>(std::size_t)>;
  const auto cast = [](auto run) -> Query {
    return [run](std::size_t size) {
      std::vector<RaycastHit> hits(size);
      const int n = run(std::span<RaycastHit>(hits));
      std::vector<Collider*> out;
      for (int i = 0; i < n; ++i) out.push_back(hits[static_cast<std::size_t>(i)].collider);
      return out;
    };
  };
  const std::pair<const char*, Query> queries[] = {
      {"overlap",
       [](std::size_t size) {
         std::vector<Collider*> found(size);
         const int n = Physics::OverlapSphereNonAlloc({20, 0, 0}, 100, found, -1);
         found.resize(static_cast<std::size_t>(n));
         return found;
       }},
      {"ray", cast([](std::span<RaycastHit> hits) {
         return Physics::RaycastNonAlloc({-100, 0, 0}, {1, 0, 0}, hits, 300, -1);
       })},
      {"sphere cast", cast([](std::span<RaycastHit> hits) {
         return Physics::SphereCastNonAlloc({-100, 0.2f, 0}, 0.3f, {1, 0, 0}, hits, 300, -1);
       })},
      {"box cast", cast([](std::span<RaycastHit> hits) {
         return Physics::BoxCastNonAlloc({-100, 0, 0.1f}, {0.2f, 0.2f, 0.2f}, {1, 0, 0}, hits, 300, -1);
       })},
  };
  for (const auto& [name, query] : queries) {
    SCOPED_TRACE(name);
    EXPECT_EQ(query(made.size() + 4), made);
    for (std::size_t size = 0; size <= made.size(); ++size) {
      EXPECT_EQ(query(size),
                std::vector<Collider*>(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(size)))
          << "buffer of " << size;
    }
  }
}

// Leaves its zone in a stay and runs a pass of its own there: the exit is reported in that pass.
class LeaveInStay : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  Collider* zone = nullptr;
  void OnTriggerEnter(Collider&) override { log->push_back("enter"); }
  void OnTriggerExit(Collider&) override { log->push_back("exit"); }
  void OnTriggerStay(Collider&) override {
    log->push_back("stay");
    if (zone->enabled()) {
      zone->SetEnabled(false);
      log->push_back("nested pass");
      Physics::StepTriggers(engine());
      log->push_back("nested pass done");
    }
  }
};

TEST(Physics, ANestedPassReportsWhatChangedBeforeIt) {
  Engine e;
  std::vector<std::string> log;
  BoxCollider& zone = Box(e, {0, 0, 0}, {4, 4, 4}, 0);
  zone.SetIsTrigger(true);
  BoxCollider& walker = Box(e, {1, 0, 0}, {1, 1, 1}, 0);
  walker.object().AddComponent<Rigidbody>();
  auto& listener = walker.object().AddComponent<LeaveInStay>();
  listener.log = &log;
  listener.zone = &zone;
  for (int i = 0; i < 4; ++i) Physics::StepTriggers(e);
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "stay", "nested pass", "exit", "nested pass done"}));
}

// A body and a trigger zone that have settled (the pass has nothing new to find); then one change, of each
// kind the pass must hear of, and that change undone: each comes out in the next step, and the step after
// it finds nothing new again.
TEST(Physics, EveryKindOfChangeReachesASettledTriggerPass) {
  enum class Shape { Box, Sphere, Capsule };
  // The walker stands at `at` on the x axis (under a carrier at x = 3), the zone is a box of 4 at the
  // origin.
  struct Rig {
    SceneObject* carrier;
    SceneObject* far;
    SceneObject* walker;
    Collider* collider;
    Rigidbody* body;
    BoxCollider* zone;
  };
  struct Case {
    const char* what;
    Shape shape;
    float at;
    std::function<void(Rig&)> change;
    std::function<void(Rig&)> undo;  // none: the change cannot be undone
  };
  const auto box = [](Rig& r) { return static_cast<BoxCollider*>(r.collider); };
  const auto sphere = [](Rig& r) { return static_cast<SphereCollider*>(r.collider); };
  const auto capsule = [](Rig& r) { return static_cast<CapsuleCollider*>(r.collider); };
  const Case cases[] = {
      {"own position", Shape::Box, 1, [](Rig& r) { r.walker->transform().SetPosition({20, 0, 0}); },
       [](Rig& r) { r.walker->transform().SetPosition({1, 0, 0}); }},
      {"parent position", Shape::Box, 1, [](Rig& r) { r.carrier->transform().SetPosition({30, 0, 0}); },
       [](Rig& r) { r.carrier->transform().SetPosition({3, 0, 0}); }},
      {"parent rotation", Shape::Box, 1,
       [](Rig& r) { r.carrier->transform().SetLocalRotation(Quaternion::Euler(0, 180, 0)); },
       [](Rig& r) { r.carrier->transform().SetLocalRotation(Quaternion::identity()); }},
      {"another parent", Shape::Box, 1, [](Rig& r) { r.walker->SetParent(r.far, false); },
       [](Rig& r) { r.walker->SetParent(r.carrier, false); }},
      {"collider switched off", Shape::Box, 1, [](Rig& r) { r.collider->SetEnabled(false); },
       [](Rig& r) { r.collider->SetEnabled(true); }},
      {"object inactive", Shape::Box, 1, [](Rig& r) { r.walker->SetActive(false); },
       [](Rig& r) { r.walker->SetActive(true); }},
      {"parent inactive", Shape::Box, 1, [](Rig& r) { r.carrier->SetActive(false); },
       [](Rig& r) { r.carrier->SetActive(true); }},
      {"rigidbody switched off", Shape::Box, 1, [](Rig& r) { r.body->SetEnabled(false); },
       [](Rig& r) { r.body->SetEnabled(true); }},
      {"rigidbody not detecting", Shape::Box, 1, [](Rig& r) { r.body->SetDetectCollisions(false); },
       [](Rig& r) { r.body->SetDetectCollisions(true); }},
      {"made a trigger", Shape::Box, 1, [](Rig& r) { r.collider->SetIsTrigger(true); },
       [](Rig& r) { r.collider->SetIsTrigger(false); }},
      // A move first, so that the pass has the collider down as moved when the other change comes.
      {"moved a little, then switched off", Shape::Box, 1,
       [](Rig& r) {
         r.walker->transform().SetPosition({1.5f, 0, 0});
         r.collider->SetEnabled(false);
       },
       [](Rig& r) { r.collider->SetEnabled(true); }},
      {"moved a little, then made a trigger", Shape::Box, 1,
       [](Rig& r) {
         r.walker->transform().SetPosition({1.5f, 0, 0});
         r.collider->SetIsTrigger(true);
       },
       [](Rig& r) { r.collider->SetIsTrigger(false); }},
      {"moved a little, then its object inactive", Shape::Box, 1,
       [](Rig& r) {
         r.walker->transform().SetPosition({1.5f, 0, 0});
         r.walker->SetActive(false);
       },
       [](Rig& r) { r.walker->SetActive(true); }},
      {"box centre", Shape::Box, 1, [&](Rig& r) { box(r)->SetCenter({20, 0, 0}); },
       [&](Rig& r) { box(r)->SetCenter({}); }},
      {"box size", Shape::Box, 2.6f, [&](Rig& r) { box(r)->SetSize({2, 1, 1}); },
       [&](Rig& r) { box(r)->SetSize({1, 1, 1}); }},
      {"sphere radius", Shape::Sphere, 2.6f, [&](Rig& r) { sphere(r)->SetRadius(1); },
       [&](Rig& r) { sphere(r)->SetRadius(0.5f); }},
      {"sphere centre", Shape::Sphere, 1, [&](Rig& r) { sphere(r)->SetCenter({20, 0, 0}); },
       [&](Rig& r) { sphere(r)->SetCenter({}); }},
      {"capsule radius", Shape::Capsule, 3.5f, [&](Rig& r) { capsule(r)->SetRadius(2); },
       [&](Rig& r) { capsule(r)->SetRadius(0.5f); }},
      {"capsule height", Shape::Capsule, 3.5f, [&](Rig& r) { capsule(r)->SetHeight(4); },
       [&](Rig& r) { capsule(r)->SetHeight(2); }},
      {"capsule centre", Shape::Capsule, 1, [&](Rig& r) { capsule(r)->SetCenter({20, 0, 0}); },
       [&](Rig& r) { capsule(r)->SetCenter({}); }},
      {"zone moved", Shape::Box, 1, [](Rig& r) { r.zone->transform().SetPosition({0, 0, 40}); },
       [](Rig& r) { r.zone->transform().SetPosition({}); }},
      {"zone switched off", Shape::Box, 1, [](Rig& r) { r.zone->SetEnabled(false); },
       [](Rig& r) { r.zone->SetEnabled(true); }},
      {"zone size", Shape::Box, 1, [](Rig& r) { r.zone->SetSize({0.2f, 0.2f, 0.2f}); },
       [](Rig& r) { r.zone->SetSize({4, 4, 4}); }},
      {"zone no longer a trigger", Shape::Box, 1, [](Rig& r) { r.zone->SetIsTrigger(false); },
       [](Rig& r) { r.zone->SetIsTrigger(true); }},
      {"collider to be destroyed", Shape::Box, 1, [](Rig& r) { r.walker->engine().Destroy(r.collider); }, {}},
      {"rigidbody destroyed", Shape::Box, 1, [](Rig& r) { r.walker->engine().DestroyImmediate(r.body); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    std::vector<std::string> log;
    Rig r{};
    r.zone = &Box(e, {0, 0, 0}, {4, 4, 4}, 0);
    r.zone->object().name = "zone";
    r.zone->SetIsTrigger(true);
    r.zone->object().AddComponent<PairLog>().log = &log;
    r.carrier = &e.CreateObject("carrier");
    r.carrier->transform().SetPosition({3, 0, 0});
    r.far = &e.CreateObject("far");
    r.far->transform().SetPosition({50, 0, 0});
    r.walker = &e.CreateObject("walker");
    r.walker->SetParent(r.carrier);
    r.walker->transform().SetPosition({c.at, 0, 0});
    switch (c.shape) {
      case Shape::Box:
        r.collider = &r.walker->AddComponent<BoxCollider>();
        break;
      case Shape::Sphere:
        r.collider = &r.walker->AddComponent<SphereCollider>();
        break;
      case Shape::Capsule:
        r.collider = &r.walker->AddComponent<CapsuleCollider>();
        break;
    }
    r.body = &r.walker->AddComponent<Rigidbody>();
    const auto step = [&] {
      log.clear();
      Physics::StepTriggers(e);
      return log;
    };
    using Log = std::vector<std::string>;
    const Log enter{"zone enter walker"}, stay{"zone stay walker"}, exit{"zone exit walker"}, none{};
    const bool inside = c.at < 2;
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(step(), inside ? stay : none);
    c.change(r);
    EXPECT_EQ(step(), inside ? exit : enter);
    EXPECT_EQ(step(), inside ? none : stay);
    if (!c.undo) continue;
    c.undo(r);
    EXPECT_EQ(step(), inside ? enter : exit);
    EXPECT_EQ(step(), inside ? stay : none);
  }
}

// The queries see each change of a collider at once, with no physics step between: a collider at x = 1
// (under a carrier) is found by an overlap and a downward sphere cast beside it until the change, and again
// once it is undone; one made there after the first queries is found too.
TEST(Physics, QueriesFollowEveryChangeOfAColliderAtOnce) {
  struct Rig {
    SceneObject* carrier;
    SceneObject* far;
    SceneObject* holder;
    SphereCollider* sphere;
  };
  struct Case {
    const char* what;
    std::function<void(Rig&)> change;
    std::function<void(Rig&)> undo;  // none: the change cannot be undone
    std::optional<Vector3> movedTo{};  // where it is found after the change
  };
  const Case cases[] = {
      {"own position", [](Rig& r) { r.holder->transform().SetPosition({20, 0, 0}); },
       [](Rig& r) { r.holder->transform().SetPosition({1, 0, 0}); }, Vector3{20, 0, 0}},
      {"parent position", [](Rig& r) { r.carrier->transform().SetPosition({0, 0, 30}); },
       [](Rig& r) { r.carrier->transform().SetPosition({3, 0, 0}); }, Vector3{-2, 0, 30}},
      {"another parent", [](Rig& r) { r.holder->SetParent(r.far, false); },
       [](Rig& r) { r.holder->SetParent(r.carrier, false); }, Vector3{48, 0, 0}},
      {"switched off", [](Rig& r) { r.sphere->SetEnabled(false); }, [](Rig& r) { r.sphere->SetEnabled(true); }},
      {"object inactive", [](Rig& r) { r.holder->SetActive(false); }, [](Rig& r) { r.holder->SetActive(true); }},
      {"parent inactive", [](Rig& r) { r.carrier->SetActive(false); },
       [](Rig& r) { r.carrier->SetActive(true); }},
      {"centre", [](Rig& r) { r.sphere->SetCenter({0, 0, 25}); }, [](Rig& r) { r.sphere->SetCenter({}); },
       Vector3{1, 0, 25}},
      {"radius", [](Rig& r) { r.sphere->SetRadius(0.01f); }, [](Rig& r) { r.sphere->SetRadius(0.5f); }},
      {"to be destroyed", [](Rig& r) { r.holder->engine().Destroy(r.sphere); }, {}},
      {"destroyed", [](Rig& r) { r.holder->engine().DestroyImmediate(r.holder); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    // Company around it, so that the queries have something to pass over.
    for (int i = 0; i < 30; ++i) {
      Box(e, {static_cast<float>(i % 6) * 7 - 20, 0, static_cast<float>(i / 6) * 7 - 20}, {1, 1, 1}, 0);
    }
    Rig r{};
    r.carrier = &e.CreateObject("carrier");
    r.carrier->transform().SetPosition({3, 0, 0});
    r.far = &e.CreateObject("far");
    r.far->transform().SetPosition({50, 0, 0});
    r.holder = &e.CreateObject("holder");
    r.holder->SetParent(r.carrier);
    r.holder->transform().SetPosition({1, 0, 0});
    r.sphere = &r.holder->AddComponent<SphereCollider>();
    const auto found = [&](Vector3 at = {1, 0, 0}) {
      std::array<Collider*, 4> overlaps{};
      const int n = Physics::OverlapSphereNonAlloc(at + Vector3{0.2f, 0, 0}, 0.1f, overlaps, -1);
      std::array<RaycastHit, 4> hits{};
      const int m = Physics::SphereCastNonAlloc(at + Vector3{0.3f, 10, 0}, 0.2f, {0, -1, 0}, hits, 20, -1);
      EXPECT_EQ(n, m);
      return n == 1 && overlaps[0] == r.sphere && m == 1 && hits[0].collider == r.sphere;
    };
    EXPECT_TRUE(found());
    c.change(r);
    EXPECT_FALSE(found());
    if (c.movedTo) {
      EXPECT_TRUE(found(*c.movedTo));
    }
    if (c.undo) {
      c.undo(r);
      EXPECT_TRUE(found());
    }
    // One made in the same place after the queries above is found by them too.
    SceneObject& late = e.CreateObject("late");
    late.transform().SetPosition({1, 0, 0});
    late.AddComponent<BoxCollider>();
    std::array<Collider*, 4> overlaps{};
    const int n = Physics::OverlapSphereNonAlloc({1.2f, 0, 0}, 0.1f, overlaps, -1);
    ASSERT_GE(n, 1);
    EXPECT_EQ(overlaps[static_cast<std::size_t>(n - 1)], late.GetComponent<BoxCollider>());
  }
}

}  // namespace
}  // namespace engine
