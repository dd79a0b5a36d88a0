/*
 * Tests the task quest slots of a local player: how many may be held, what counts as complete or
 * expired, which requests are sent, how server messages change the slots and the tracking, and
 * when the boards refresh. The fixture loads one boss task definition and shifts the server clock
 * by an offset. Where expiry or the refresh interval matters, the clock is set before Spawn, as
 * the interval is already there when Spawn returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/task_quests.h"
#include "core/events/entity_event_system.h"
#include "entities/players/player_social_sources.h"
#include "entities/players/player_world.h"
#include "quests/task_quests/player_task_quest_controller.h"
#include "quests/task_quests/task_quest_manager.h"
#include "quests/tracking/quest_manager.h"
#include "shared/packets/client/task_quest_packets.h"
#include "shared/packets/server/task_quest_packets.h"

namespace varnhold {
namespace {

// The player's membership is a plain flag here, which a test can flip while tasks are held. The
// slot checks follow the new value without an event being sent.
class TaskMembership : public Controller, public IPlayerMembershipSource {
 public:
  bool Active = false;
  bool IsMembershipActive() const override { return Active; }
  void Activate() override {}
  void Deactivate() override {}
};

constexpr int kBossTask = 602;  // done at progress 1
constexpr int kBossGroup = 3;

// The local player's task slots on the test world's server clock, which the tests set by an offset.
class PlayerTaskQuests : public PlayerWorld {
 protected:
  PlayerTaskQuests() {
    quests = &world.Common().AddComponent<QuestManager>();
    tasks = &world.Common().AddComponent<TaskQuestManager>();
    BundleGroupData_Tasks group;
    auto boss = std::make_shared<KillBossTaskQuest>();
    boss->ServerData().ServerId = kBossTask;
    group.Objects.push_back(boss);
    tasks->BuildTables(group);
    world.Pump();
  }
  // Server time is set relative to the device clock; the few milliseconds a test takes do not matter
  // for the times chosen here.
  void ServerAt(DateTime at) { world.SetServerTimeOffset(at - DateTime::UtcNow()); }
  // The default start is the device's time at the call, not the server time set by ServerAt, so
  // the daily cases pass their own start. The target tells two tasks of one definition apart.
  static std::shared_ptr<PlayerTaskQuest> Held(PlayerTaskQuestSlotType slot, int progress, bool daily = false,
                                               DateTime start = DateTime::UtcNow(), int target = kBossGroup) {
    auto q = std::make_shared<PlayerTaskQuest>();
    q->SlotType = slot;
    q->ServerId = kBossTask;
    q->TargetServerId = target;
    q->IsDaily = daily;
    q->StartTime = start;
    q->Progress = progress;
    return q;
  }
  PlayerTaskQuestController& Spawn(PlayerTaskQuestController::TaskQuestList held, bool member = false) {
    local = MakeLocal([&](PlayerEntity& p) {
      auto membership = std::make_shared<TaskMembership>();
      membership->Active = member;
      p.AddController<TaskMembership>(membership);
      p.AddController<PlayerTaskQuestController>(std::make_shared<PlayerTaskQuestController>(held));
    });
    Record(*local.entity, "local",
           {EventType::QuestsModified, EventType::PlayerTaskQuestAccepted, EventType::PlayerTaskQuestsUpdated,
            EventType::NpcTaskQuestsTimerCompleted});
    return *local.entity->GetController<PlayerTaskQuestController>();
  }
  TaskMembership& Membership() { return *local.entity->GetController<TaskMembership>(); }
  template <class T>
  void Send(std::shared_ptr<T> message) {
    message->ServerInstanceId = world.LocalPlayerId();
    world.Server().Send(message);
    world.Pump();
  }
  template <class T>
  std::size_t CountSent() const {
    std::size_t n = 0;
    // The cast gives null for another type, so the comparison adds 0 or 1. The count covers
    // everything the world has sent so far, which is why tests compare it before and after a step.
    for (const auto& s : world.Sent()) n += std::dynamic_pointer_cast<T>(s) != nullptr;
    return n;
  }

  QuestManager* quests = nullptr;
  TaskQuestManager* tasks = nullptr;
  Player local;
};

using Slot = PlayerTaskQuestSlotType;

// Without a membership there is one slot, with one there are three. When it ends with three tasks
// held, the limit falls to one but the tasks stay: removing First leaves two, removing Second
// leaves one, and one held of one allowed is still full. The third removal opens the slot.
TEST_F(PlayerTaskQuests, SlotLimitsFollowMembership) {
  struct Case {
    int held;
    bool member;
    int max;
    bool open;
  };
  for (const Case& c : {Case{0, false, 1, true}, Case{1, false, 1, false}, Case{2, true, 3, true},
                        Case{3, true, 3, false}}) {
    SCOPED_TRACE(std::to_string(c.held) + (c.member ? " member" : ""));
    PlayerTaskQuestController::TaskQuestList held;
    for (int i = 0; i < c.held; ++i) held.push_back(Held(static_cast<Slot>(i), 0));
    auto& spawned = Spawn(held, c.member);
    EXPECT_EQ(spawned.GetMaxSlots(), c.max);
    EXPECT_EQ(spawned.HasOpenSlot(), c.open);
  }
  // A membership ending while three are held: no open slot until all three are gone.
  auto& controller = Spawn({Held(Slot::First, 0), Held(Slot::Second, 0), Held(Slot::Third, 0)}, true);
  Membership().Active = false;
  for (Slot slot : {Slot::First, Slot::Second}) {
    auto removed = std::make_shared<ServerRemovedTaskQuestPacket>();
    removed->SlotType = slot;
    Send(removed);
    EXPECT_FALSE(controller.HasOpenSlot());
  }
  auto removed = std::make_shared<ServerRemovedTaskQuestPacket>();
  removed->SlotType = Slot::Third;
  Send(removed);
  EXPECT_TRUE(controller.HasOpenSlot());
}

// At 00:00:30 server time a daily taken at 23:59 is 90 seconds old yet expired, so the change of
// day counts and not the age; one taken exactly at midnight belongs to the new day. Expired and
// complete are separate answers: the late daily is both, so it can be abandoned but not handed in.
TEST_F(PlayerTaskQuests, CompleteExpiredAndWhatIsSent) {
  const DateTime midnight(2026, 3, 5, 0, 0, 0, DateTimeKind::Utc);
  ServerAt(midnight + TimeSpan::FromSeconds(30));
  struct Case {
    const char* name;
    std::shared_ptr<PlayerTaskQuest> record;
    bool expired;
    bool complete;
    bool handIn;
    bool abandon;
  };
  const DateTime lateYesterday = midnight - TimeSpan::FromMinutes(1);
  const std::vector<Case> cases = {
      {"normal done", Held(Slot::First, 1), false, true, true, false},
      {"normal open", Held(Slot::First, 0), false, false, false, true},
      {"daily taken 23:59, done", Held(Slot::First, 1, true, lateYesterday), true, true, false, true},
      {"daily today, open", Held(Slot::First, 0, true, midnight), false, false, false, true},
      {"unknown definition", [] {
         auto q = Held(Slot::First, 1);
         // Progress 1 would be enough for the boss task, but no definition is loaded for 4242, so
         // the task does not count as complete.
         q->ServerId = 4242;
         return q;
       }(), false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& controller = Spawn({c.record});
    EXPECT_EQ(controller.IsTaskExpired(Slot::First), c.expired);
    EXPECT_EQ(controller.IsTaskComplete(Slot::First), c.complete);
    EXPECT_EQ(controller.HasCompletableTask(), c.complete && !c.expired);
    const std::size_t handIns = CountSent<ClientNpcCompleteTaskQuestPacket>();
    const std::size_t abandons = CountSent<ClientNpcAbandonTaskQuestPacket>();
    // Both requests are made for the same record, and in these cases exactly one of them reaches
    // the server: a task that can be handed in is not abandoned.
    controller.CompleteTaskQuest(Slot::First, Guid::NewGuid());
    controller.AbandonTaskQuest(Slot::First, Guid::NewGuid());
    world.Pump();
    EXPECT_EQ(CountSent<ClientNpcCompleteTaskQuestPacket>() - handIns, c.handIn ? 1u : 0u);
    EXPECT_EQ(CountSent<ClientNpcAbandonTaskQuestPacket>() - abandons, c.abandon ? 1u : 0u);
  }
  // Empty slots: expired, not complete, nothing sent; an already completed record is never completable.
  auto& controller = Spawn({Held(Slot::Second, PlayerTaskQuest::CompletedProgress)});
  EXPECT_TRUE(controller.IsTaskExpired(Slot::First));
  EXPECT_FALSE(controller.IsTaskComplete(Slot::First));
  EXPECT_FALSE(controller.HasCompletableTask());
  const std::size_t before = world.Sent().size();
  controller.CompleteTaskQuest(Slot::First, Guid::NewGuid());
  controller.AbandonTaskQuest(Slot::First, Guid::NewGuid());
  world.Pump();
  EXPECT_EQ(world.Sent().size(), before);
}

TEST_F(PlayerTaskQuests, MessagesEventsAndTracking) {
  auto& controller = Spawn({Held(Slot::First, 0)}, true);
  events.clear();
  // Accept: stored, announced, tracked; a duplicate is ignored.
  auto accept = std::make_shared<ServerAcceptTaskQuestPacket>();
  accept->PlayerTaskQuest = Held(Slot::Second, 0, false, DateTime::UtcNow(), 7);
  Send(accept);
  EXPECT_EQ(controller.PlayerTaskQuests().size(), 2u);
  EXPECT_EQ(quests->TrackedTaskQuestSlot(), Slot::Second);
  // Same definition and target as the task just accepted, but for another slot, with two of three
  // slots in use. The task decides what is a duplicate, not the slot.
  auto duplicate = std::make_shared<ServerAcceptTaskQuestPacket>();
  duplicate->PlayerTaskQuest = Held(Slot::Third, 0, false, DateTime::UtcNow(), 7);
  Send(duplicate);
  EXPECT_EQ(controller.PlayerTaskQuests().size(), 2u);
  EXPECT_EQ(events, (std::vector<std::string>{"local 41"}));
  PlayerTaskQuest found;
  // Both held tasks share the definition id; target 7 picks the one in Second over the one in
  // First, whose target is kBossGroup.
  TaskQuestDefinition offer{kBossTask, 7, false, {}};
  EXPECT_TRUE(controller.TryGetTaskWithDefinition(offer, found));
  EXPECT_EQ(found.SlotType, Slot::Second);

  // Update listing Second twice (the later kept) leaves First alone.
  events.clear();
  auto update = std::make_shared<ServerTaskQuestsUpdatePacket>();
  update->PlayerTaskQuests = {Held(Slot::Second, 0, false, DateTime::UtcNow(), 7),
                              Held(Slot::Second, 1, false, DateTime::UtcNow(), 7)};
  Send(update);
  EXPECT_EQ(controller.PlayerTaskQuests().at(Slot::Second).Progress, 1);
  EXPECT_EQ(controller.PlayerTaskQuests().at(Slot::First).Progress, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"local 42", "local 15"}));

  // Completing another slot keeps the tracking; completing the tracked one clears it; an empty slot is quiet.
  events.clear();
  auto completedFirst = std::make_shared<ServerCompletedTaskQuestPacket>();
  completedFirst->SlotType = Slot::First;
  Send(completedFirst);
  EXPECT_EQ(quests->TrackedTaskQuestSlot(), Slot::Second);
  auto completedSecond = std::make_shared<ServerCompletedTaskQuestPacket>();
  completedSecond->SlotType = Slot::Second;
  Send(completedSecond);
  EXPECT_EQ(quests->TrackedTaskQuestSlot(), Slot::None);
  // The slot is empty by now, so no third event follows the two expected below.
  Send(completedSecond);
  EXPECT_TRUE(controller.PlayerTaskQuests().empty());
  EXPECT_EQ(events, (std::vector<std::string>{"local 42", "local 42"}));
}

// The intervals end on three-hour marks of the server's day: 10:30 waits 90 minutes for 12:00,
// 03:00 waits until 06:00, and 23:59 waits one minute for midnight. A time on a mark, such as
// 03:00, aims at the next one. The tolerance of 2000 ms takes up the time the test itself needs.
TEST_F(PlayerTaskQuests, RefreshTimerArmsForTheNextRegeneration) {
  struct Case {
    DateTime at;
    double expectMs;
  };
  const DateTime day(2026, 3, 5, 0, 0, 0, DateTimeKind::Utc);
  for (const Case& c : {Case{day + TimeSpan::FromMinutes(10 * 60 + 30), 90.0 * 60 * 1000},
                        Case{day + TimeSpan::FromHours(3), 3.0 * 3600 * 1000},
                        Case{day + TimeSpan::FromMinutes(23 * 60 + 59), 60.0 * 1000}}) {
    ServerAt(c.at);
    auto& controller = Spawn({});
    ASSERT_TRUE(controller.TaskRefreshIntervalMs().has_value());
    EXPECT_NEAR(*controller.TaskRefreshIntervalMs(), c.expectMs, 2000);
  }
}

TEST_F(PlayerTaskQuests, RefreshTimerAnnouncesTheBoardsAndArmsAgain) {
  const DateTime day(2026, 3, 5, 0, 0, 0, DateTimeKind::Utc);
  ServerAt(day + TimeSpan::FromMinutes(10 * 60 + 30));
  auto& controller = Spawn({});
  events.clear();
  // The server clock is moved by hand to the moment the timer is due, because the timer is armed
  // again from that clock. From 12:00 the next mark is 15:00, the three hours checked at the end;
  // from 10:30 it would be 90 minutes again.
  ServerAt(day + TimeSpan::FromHours(12));
  world.Engine().timers().AdvanceMs(*controller.TaskRefreshIntervalMs() + 1);
  ASSERT_TRUE(world.PumpUntil([&] { return events.size() >= 2; }));
  EXPECT_EQ(events, (std::vector<std::string>{"local 43", "local 15"}));
  EXPECT_NEAR(*controller.TaskRefreshIntervalMs(), 3.0 * 3600 * 1000, 2000);
}

}  // namespace
}  // namespace varnhold
