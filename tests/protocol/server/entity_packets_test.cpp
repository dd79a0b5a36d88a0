/*
 * Checks the wire form of packets about entities: movement, mounts, attacks, teleports, health
 * changes, respawns and debug state. The small builders at the top feed both the round trips and
 * the exact bodies. Much of the detail is in the health packet, whose cause is polymorphic: the
 * subtype is chosen by a nested field number, and reading and writing treat an unknown one
 * differently. Other tests cover optional facing, debug text and float edge cases.
 */
#include "shared/packets/server/entity_packets.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <typeinfo>

#include "protocol/wire/wire_error.h"
#include "server_message_test_util.h"

namespace varnhold {
namespace {

using Health = ServerHealthEntityPacket;

// Takes the reason and the cause separately, since the packet does not tie them together: tests
// pair a reason with a base class cause or with one the writer does not know.
std::shared_ptr<Health> HealthChange(std::int32_t health, std::int32_t previous, Health::Reason reason,
                                     std::shared_ptr<Health::ChangeReasonData> cause) {
  auto m = std::make_shared<Health>();
  m->Health = health;
  m->PreviousHealth = previous;
  m->ChangeReason = reason;
  m->HealthChangeReasonData = std::move(cause);
  return m;
}

std::shared_ptr<Health::PlayerChangeReason> ByPlayer(std::string name) {
  auto cause = std::make_shared<Health::PlayerChangeReason>();
  cause->Name = std::move(name);
  return cause;
}

// The id travels in a nested record of its own, so 7 becomes A2 01 02 08 07 inside the cause:
// field 20, length 2, then field 1 with the id.
std::shared_ptr<Health::NpcChangeReason> ByNpc(std::int32_t npcId) {
  auto cause = std::make_shared<Health::NpcChangeReason>();
  cause->NpcId = npcId;
  return cause;
}

std::shared_ptr<StateDebugInformation> FullDebugState() {
  auto state = std::make_shared<StateDebugInformation>();
  state->NpcInfo = "Goblin#12";
  state->CurrentState = "Chase";
  state->NextState = "Attack";
  state->CurrentTarget = "Ysolde";
  return state;
}

// The numbers after each builder are the body's fields in order, once per occurrence, so a path of
// three tiles gives 1, 1, 1 before the speed's 2. "Hit by an npc" has no 3 because NpcDamage is
// the default reason and is left out.
TEST(ServerEntityPackets, FullyPopulatedMessagesRoundTrip) {
  const ServerRoundTripCase cases[] = {
      {"move",
       [] {
         auto m = std::make_shared<ServerMoveEntityPacket>();
         m->Path = {TilePosition(1, 2), TilePosition(3, 0), TilePosition(-7, -8)};
         m->Speed = 3.25f;
         return m;
       },
       {1, 1, 1, 2}},
      {"mount",
       [] {
         auto m = std::make_shared<ServerUpdateMountPacket>();
         m->MountId = 12;
         m->Instant = true;
         return m;
       },
       {1, 2}},
      {"mount cooldown over", [] { return std::make_shared<ServerToggleMountCoolDownCompletePacket>(); }, {}},
      {"mount cooldown starts",
       [] {
         auto m = std::make_shared<ServerToggleMountCoolDownStartPacket>();
         m->CooldownSeconds = 30.5f;
         return m;
       },
       {1}},
      {"destroy",
       [] {
         auto m = std::make_shared<ServerDestroyEntityPacket>();
         m->Delayed = true;
         return m;
       },
       {1}},
      {"start attack",
       [] {
         auto m = std::make_shared<ServerStartAttackEntityPacket>();
         m->TargetGuid = TestGuid(0x11);
         m->AttackPosition = TilePosition(9, 10);
         return m;
       },
       {1, 2}},
      {"cancel attack",
       [] {
         auto m = std::make_shared<ServerCancelAttackEntityPacket>();
         m->TargetGuid = TestGuid(0x12);
         return m;
       },
       {1}},
      {"teleport",
       [] {
         auto m = std::make_shared<ServerTeleportEntityPacket>();
         m->Position = TilePosition(50, 60);
         m->MapId = 4;
         m->RotationY = 180;
         m->ConfigId = 9;
         return m;
       },
       {1, 2, 3, 4}},
      {"hit by a player",
       [] { return HealthChange(40, 55, Health::Reason::PlayerDamage, ByPlayer("Corvin")); },
       {1, 2, 3, 4}},
      {"hit by an npc", [] { return HealthChange(-5, 3, Health::Reason::NpcDamage, ByNpc(77)); }, {1, 2, 4}},
      {"healed, cause unknown",
       [] {
         return HealthChange(90, 80, Health::Reason::Regeneration,
                             std::make_shared<Health::ChangeReasonData>());
       },
       {1, 2, 3, 4}},
      {"respawn",
       [] {
         auto m = std::make_shared<ServerRespawnEntityPacket>();
         m->SpawnPosition = TilePosition(-1, 1);
         m->Health = 100;
         m->MapId = 1;
         m->ConfigId = 2;
         return m;
       },
       {1, 2, 3, 4}},
      {"debug",
       [] {
         auto m = std::make_shared<ServerDebugEnemyNpcPacket>();
         m->StateDebugInformation = FullDebugState();
         return m;
       },
       {1}},
  };
  for (const auto& c : cases) ExpectServerRoundTrip(c);
}

// Defaults are not treated alike, and these bodies fix which ones are written. Health, a destroy
// that is not delayed and a cooldown of 0 s appear at zero; speed, mount id, previous health and
// the NpcDamage reason do not. Changing one of these choices changes the bytes even where a round
// trip would still pass.
TEST(ServerEntityPackets, ExactBodies) {
  const ServerBodyCase cases[] = {
      {"move",
       [] {
         auto m = std::make_shared<ServerMoveEntityPacket>();
         // The second tile shrinks to 08 03, since Y = 0 is left out. The speed follows as field 2
         // in four little-endian bytes: 1.5 is 3F C0 00 00, written 00 00 C0 3F.
         m->Path = {TilePosition(1, 2), TilePosition(3, 0)};
         m->Speed = 1.5f;
         return m;
       },
       "0A 04 08 01 10 02 0A 02 08 03 15 00 00 C0 3F"},
      {"move, empty path", [] { return std::make_shared<ServerMoveEntityPacket>(); }, ""},
      {"dismount, animated", [] { return std::make_shared<ServerUpdateMountPacket>(); }, ""},
      {"mount cooldown of 0 s", [] { return std::make_shared<ServerToggleMountCoolDownStartPacket>(); },
       "0D 00 00 00 00"},
      {"destroy, not delayed", [] { return std::make_shared<ServerDestroyEntityPacket>(); }, "08 00"},
      // The empty target Guid is still written, as an empty sub-message.
      {"start attack at defaults", [] { return std::make_shared<ServerStartAttackEntityPacket>(); },
       "0A 00 12 02 08 00"},
      {"cancel attack at defaults", [] { return std::make_shared<ServerCancelAttackEntityPacket>(); },
       "0A 00"},
      {"teleport without facing", [] { return std::make_shared<ServerTeleportEntityPacket>(); },
       "0A 02 08 00"},
      {"teleport facing 0",
       [] {
         auto m = std::make_shared<ServerTeleportEntityPacket>();
         // RotationY is optional, so an explicit 0 is written as 18 00, while the unset value in
         // the case before writes nothing.
         m->RotationY = 0;
         return m;
       },
       "0A 02 08 00 18 00"},
      {"npc damage carries no reason field",
       [] { return HealthChange(50, 100, Health::Reason::NpcDamage, ByNpc(7)); },
       "08 32 10 64 22 05 A2 01 02 08 07"},
      {"player damage", [] { return HealthChange(0, 1, Health::Reason::PlayerDamage, ByPlayer("Bo")); },
       "08 00 10 01 18 0A 22 06 52 04 0A 02 42 6F"},
      {"cause of the base class is an empty record",
       [] {
         // The previous health of 0 is dropped, the reason is written as 18 64 (100), and the base
         // class cause leaves 22 00. That empty record tells a cause without details from no
         // cause.
         return HealthChange(1, 0, Health::Reason::SelfHeal, std::make_shared<Health::ChangeReasonData>());
       },
       "08 01 18 64 22 00"},
      {"health without cause", [] { return std::make_shared<Health>(); }, "08 00"},
      {"respawn at defaults", [] { return std::make_shared<ServerRespawnEntityPacket>(); }, "0A 02 08 00"},
      {"debug without state", [] { return std::make_shared<ServerDebugEnemyNpcPacket>(); }, ""},
      {"mount cooldown over", [] { return std::make_shared<ServerToggleMountCoolDownCompletePacket>(); }, ""},
  };
  for (const auto& c : cases) ExpectServerBody(c);
}

// A missing field 3 must not turn into facing 0, because the two mean different things to whoever
// reads the packet.
TEST(ServerEntityPackets, TeleportFacingIsReadOnlyWhenPresent) {
  const auto without = ReadBodyAs<ServerTeleportEntityPacket>(Hex("0A 02 08 05"));
  ASSERT_NE(without, nullptr);
  EXPECT_FALSE(without->RotationY.has_value());
  const auto facingZero = ReadBodyAs<ServerTeleportEntityPacket>(Hex("0A 02 08 05 18 00"));
  ASSERT_NE(facingZero, nullptr);
  EXPECT_EQ(facingZero->RotationY, 0);
}

// The subtype comes from the field inside the cause record: A2 01 is field 20 for an npc, 52 is
// field 10 for a player. F2 01 is field 30, which the reader skips and so falls back to the base
// class. None of the bodies has field 3, so the reason reads as NpcDamage even beside a player
// cause.
TEST(ServerEntityPackets, HealthCauseReadsAsTheSubtypeItsFieldNames) {
  struct Case {
    const char* Name;
    const char* Body;
    const std::type_info& Cause;
  };
  const Case cases[] = {
      {"empty cause", "08 05 22 00", typeid(Health::ChangeReasonData)},
      {"npc cause with an empty body", "08 05 22 03 A2 01 00", typeid(Health::NpcChangeReason)},
      {"player cause", "08 05 22 05 52 03 0A 01 41", typeid(Health::PlayerChangeReason)},
      {"unknown subtype is skipped", "08 05 22 03 F2 01 00", typeid(Health::ChangeReasonData)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto health = ReadBodyAs<Health>(Hex(c.Body));
    ASSERT_NE(health, nullptr);
    // This stops the test before the typeid below, which throws std::bad_typeid when a null
    // pointer to a polymorphic type is dereferenced.
    ASSERT_NE(health->HealthChangeReasonData, nullptr);
    EXPECT_EQ(typeid(*health->HealthChangeReasonData), c.Cause);
    EXPECT_EQ(health->ChangeReason, Health::Reason::NpcDamage);
  }
  // An empty npc record still creates the subtype, with NpcId at its default of 0.
  const auto npc = ReadBodyAs<Health>(Hex("22 03 A2 01 00"));
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<Health::NpcChangeReason>(npc->HealthChangeReasonData)->NpcId, 0);
  const auto player = ReadBodyAs<Health>(Hex("22 05 52 03 0A 01 41"));
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<Health::PlayerChangeReason>(player->HealthChangeReasonData)->Name, "A");
}

// A cause that is neither of the two known kinds.
class MysteryReason : public Health::ChangeReasonData {};

// Writing is stricter than reading: an unknown subtype field is skipped on input, but an unknown
// cause class makes Serialize throw rather than lose the details. The message text is checked so
// that another WireException does not pass for this one.
TEST(ServerEntityPackets, ACauseOutsideTheFamilyIsNotWritten) {
  const auto message = HealthChange(1, 2, Health::Reason::PlayerHeal, std::make_shared<MysteryReason>());
  try {
    ServerPacketSerializer().Serialize(*message);
    FAIL() << "an unknown cause was written";
  } catch (const WireException& e) {
    EXPECT_NE(e.Message().find("Unexpected sub-type"), std::string::npos) << e.Message();
  }
}

TEST(ServerEntityPackets, DebugStateReadsBackAndPrints) {
  const auto message = std::make_shared<ServerDebugEnemyNpcPacket>();
  message->StateDebugInformation = FullDebugState();
  const auto back = ReadBodyAs<ServerDebugEnemyNpcPacket>(BodyOf(*Stamped(message)));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->StateDebugInformation, nullptr);
  // Compares the objects, not the pointers, which differ after a read.
  EXPECT_EQ(*back->StateDebugInformation, *message->StateDebugInformation);
  EXPECT_EQ(back->StateDebugInformation->ToString(),
            "Goblin#12\nCurrentState: Chase\nNextState: Attack\nCurrentTarget: Ysolde");

  // The first line is the bare NpcInfo without a label. The other three labels are printed even
  // when their values are unset.
  StateDebugInformation onlyName;
  onlyName.NpcInfo = "Wolf";
  EXPECT_EQ(onlyName.ToString(), "Wolf\nCurrentState: \nNextState: \nCurrentTarget: ");
}

// The rule holds for Speed; CooldownSeconds is written at 0 as well, as ExactBodies shows.
TEST(ServerEntityPackets, FloatsAreWrittenUnlessZero) {
  auto move = std::make_shared<ServerMoveEntityPacket>();
  // -0.0f compares equal to 0, so it is left out and its sign does not reach the wire.
  move->Speed = -0.0f;
  move->ServerPacketType = move->ClassPacketType();
  EXPECT_EQ(ToHex(BodyOf(*move)), "");
  // NaN compares unequal to everything, zero included, so it is written. Only the field number is
  // checked, since the exact bits of a quiet NaN depend on the platform.
  move->Speed = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(FieldNumbersOf(BodyOf(*move)), (std::vector<int>{2}));
}

}  // namespace
}  // namespace varnhold
