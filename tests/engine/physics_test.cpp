#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "engine/box_collider.h"
#include "engine/engine.h"

namespace engine {
namespace {

BoxCollider& Box(Engine& e, Vector3 at, Vector3 size, int layer) {
  SceneObject& o = e.CreateObject("box");
  o.layer = layer;
  o.transform().SetPosition(at);
  auto& box = o.AddComponent<BoxCollider>();
  box.size = size;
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
  ball.AddComponent<SphereCollider>().radius = 1;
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
  zone.isTrigger = true;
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
  own.detectCollisions = false;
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
  own.detectCollisions = true;
  part.object().AddComponent<Rigidbody>().detectCollisions = false;
  EXPECT_EQ(step(), Log{"zone enter part"});
  e.DestroyImmediate(&own);
  EXPECT_EQ(step(), Log{"zone exit part"});
  // Under a tall stack of switched-off rigidbodies, the one at the top still counts.
  SceneObject* top = &e.CreateObject("top");
  Rigidbody& topBody = top->AddComponent<Rigidbody>();
  topBody.detectCollisions = false;
  SceneObject* under = top;
  for (int i = 0; i < 6; ++i) {
    SceneObject& next = e.CreateObject("level");
    next.AddComponent<Rigidbody>().detectCollisions = false;
    next.SetParent(under);
    under = &next;
  }
  part.object().SetParent(under);
  EXPECT_EQ(step(), Log{});
  topBody.detectCollisions = true;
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
  zone.isTrigger = true;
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
// that moves, one that covers the whole area); each step's reports must be those of testing every pair:
// enters, stays and exits in the order of the bodies' and triggers' creation, exits in the order the
// contacts began.
TEST(Physics, TriggerReportsMatchTestingEveryPairAsThingsMove) {
  Engine e;
  std::vector<std::string> log;
  std::mt19937 random(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  std::vector<BoxCollider*> triggers, bodies;
  const Vector3 triggerSizes[] = {{0.5f, 1, 0.5f}, {2, 2, 2},        {1, 1, 6},
                                  {30, 4, 30},     {1000, 10, 1000}, {3, 3, 3}};
  for (std::size_t i = 0; i < std::size(triggerSizes); ++i) {
    BoxCollider& t = Box(e, {uniform(-20, 20), 0, uniform(-20, 20)}, triggerSizes[i], 0);
    t.object().name = "t" + std::to_string(i);
    t.isTrigger = true;
    t.object().AddComponent<PairLog>().log = &log;
    triggers.push_back(&t);
  }
  for (int i = 0; i < 40; ++i) {
    BoxCollider& b =
        Box(e, {uniform(-20, 20), 0, uniform(-20, 20)}, {uniform(0.2f, 4), 1, uniform(0.2f, 4)}, 0);
    b.object().name = "b" + std::to_string(i);
    b.object().AddComponent<Rigidbody>();
    bodies.push_back(&b);
  }
  std::vector<std::pair<BoxCollider*, BoxCollider*>> kept;
  for (int step = 0; step < 120; ++step) {
    // Now and then nothing moves for a while: every pair stays.
    const bool still = step >= 60 && step < 70;
    for (BoxCollider* b : bodies) {
      if (!still && uniform(0, 1) < 0.3f) {
        b->transform().SetLocalPosition(b->transform().localPosition() +
                                        Vector3{uniform(-3, 3), 0, uniform(-3, 3)});
      }
    }
    // A trigger that stood still for a while moves, one jumps far off and back, and the wide zone shifts.
    if (!still) {
      if (step % 10 == 0) triggers[1]->transform().SetLocalPosition({uniform(-20, 20), 0, uniform(-20, 20)});
      Transform& far = triggers[2]->transform();
      far.SetLocalPosition({step % 20 < 10 ? 500.f : 0.f, far.localPosition().y, far.localPosition().z});
      if (step % 7 == 0) {
        Transform& wandering = triggers[4]->transform();
        wandering.SetLocalPosition(
            {wandering.localPosition().x, wandering.localPosition().y, uniform(-520, -480)});
      }
    }

    std::vector<std::pair<BoxCollider*, BoxCollider*>> now;
    for (BoxCollider* b : bodies) {
      for (BoxCollider* t : triggers) {
        if (BoundsOverlap(b->worldBounds(), t->worldBounds())) now.emplace_back(b, t);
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
    ASSERT_EQ(log, expected) << "step " << step;
  }
}

}  // namespace engine
