/*
 * Checks that combat settings follow a wish and echo protocol. A setter on the controller sends a
 * request and leaves the local value alone; the value changes, and the events go out, when the
 * server's packet arrives through the player's packet observer. A recording client captures the
 * requests, a popup manager holds the training notices, and a list in the fixture counts the
 * events. Tests therefore look at three things in turn: what was sent, what is stored and what was
 * announced.
 */
#include "entities/players/combat_settings_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "entities/entity_fixture.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "support/recording_network.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {
namespace {

using WCS = Combat::WeaponClassSkillType;

// Combines flags into the mask form in which the settings and packets carry the selected skills;
// an empty list gives 0.
constexpr std::int32_t Bits(std::initializer_list<WCS> bits) {
  std::int32_t set = 0;
  for (WCS b : bits) set |= static_cast<std::int32_t>(b);
  return set;
}

// Owns one player and a network whose client records instead of sending. The controller under test
// is created by Make, so the controller pointer is null until a test calls it.
class CombatSettingsTest : public EntityFixture {
 protected:
  CombatSettingsTest() {
    auto& services = e.CreateObject("Services");
    network = &services.AddComponent<NetworkManager>();
    client = vhtest::ConnectRecordingClient(*network);
    popups = &services.AddComponent<PopupManager>();
  }
  // Runs before the members are destroyed, so the player is torn down while the events list and
  // the recording client still exist.
  ~CombatSettingsTest() override { player.Destroy(); }

  // A player with these settings, activated; each of its settings events adds one entry to events.
  CombatSettingsController& Make(const CombatSettings& settings) {
    controller = player.AddController(std::make_shared<CombatSettingsController>(settings));
    // Subscribing comes before activation, so an event raised by activation itself would be
    // counted too. Tests that expect an empty list rely on this.
    for (EventType type : {EventType::CombatStyleModified, EventType::StatsDirty,
                           EventType::ShowHelmetModified, EventType::SelectedWeaponClassSkillsModified}) {
      player.EventInstanceObserver()->Subscribe(type,
                                                EventAction<IEventData>(this, &CombatSettingsTest::Record));
    }
    player.ActivateControllers();
    player.Activate();
    return *controller;
  }
  // Entries carry no type, so this list gives a count only; a test that cares which event came
  // first subscribes its own listener.
  void Record(const std::shared_ptr<IEventData>&) { events.push_back("event"); }
  void Receive(std::shared_ptr<ServerPacket> packet) { player.PacketInstanceObserver()->Invoke(packet); }

  template <class T>
  std::vector<std::shared_ptr<T>> SentOf() {
    std::vector<std::shared_ptr<T>> found;
    // The recording is not cleared, so the counts cover the whole test so far, in sending order.
    for (const auto& m : client->Sent) {
      if (auto p = std::dynamic_pointer_cast<T>(m)) found.push_back(p);
    }
    return found;
  }

  TestEntity player;
  NetworkManager* network = nullptr;
  std::shared_ptr<vhtest::RecordingSessionClient> client;
  PopupManager* popups = nullptr;
  CombatSettingsController* controller = nullptr;
  std::vector<std::string> events;
};

TEST_F(CombatSettingsTest, StyleWishIsSentOnceAndOnlyTheEchoChangesItAndDirtiesTheStats) {
  auto& c = Make({CombatStyleType::Aggressive, 0, false});
  std::vector<EventType> seen;
  for (EventType type : {EventType::CombatStyleModified, EventType::StatsDirty}) {
    player.EventInstanceObserver()->Subscribe(type, [&seen, type](const std::shared_ptr<IEventData>& d) {
      EXPECT_EQ(d, nullptr);
      seen.push_back(type);
    });
  }
  // Wishing for the style already in force sends nothing.
  c.SetCombatStyle(CombatStyleType::Aggressive);
  EXPECT_TRUE(client->Sent.empty());

  c.SetCombatStyle(CombatStyleType::Defensive);
  auto sent = SentOf<ClientSetCombatStylePacket>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->CombatStyle, CombatStyleType::Defensive);
  // The request has gone out, but the old style stays in force until the echo arrives.
  EXPECT_EQ(c.CombatStyle(), CombatStyleType::Aggressive);
  EXPECT_TRUE(seen.empty());

  auto echo = std::make_shared<ServerSetCombatStylePacket>();
  echo->CombatStyle = CombatStyleType::Defensive;
  Receive(echo);
  EXPECT_EQ(c.CombatStyle(), CombatStyleType::Defensive);
  // The order matters here: the style event comes first, then the one that marks the stats as
  // dirty.
  EXPECT_EQ(seen, (std::vector<EventType>{EventType::CombatStyleModified, EventType::StatsDirty}));
}

TEST_F(CombatSettingsTest, AnEchoWithAnUnknownStyleIsLoggedAndIgnored) {
  auto& c = Make({CombatStyleType::Controlled, 0, false});
  auto echo = std::make_shared<ServerSetCombatStylePacket>();
  // The cast builds a value the controller does not recognise, as a packet could carry; the number
  // must appear in the log.
  echo->CombatStyle = static_cast<CombatStyleType>(7);
  Receive(echo);
  EXPECT_EQ(c.CombatStyle(), CombatStyleType::Controlled);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(e.log().Contains("unknown combat style 7"));
}

TEST_F(CombatSettingsTest, HelmetWishAndEchoAndAFailingListenerIsLoggedWithTheFlagKept) {
  auto& c = Make({CombatStyleType::Controlled, 0, true});
  // The flag is already true, so this wish is dropped, while the opposite one below yields exactly
  // one request.
  c.SetShowHelmet(true);
  EXPECT_TRUE(client->Sent.empty());
  c.SetShowHelmet(false);
  auto sent = SentOf<ClientSetShowHelmetPacket>();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0]->ShowHelmet);
  EXPECT_TRUE(c.ShowHelmet());

  // This listener joins the one from Make on the same event. Its exception must not leave the
  // packet handler, and the new flag must survive it.
  player.EventInstanceObserver()->Subscribe(
      EventType::ShowHelmetModified,
      [](const std::shared_ptr<IEventData>&) { throw std::runtime_error("dresser broke"); });
  auto echo = std::make_shared<ServerShowHelmetPacket>();
  echo->ShowHelmet = false;
  EXPECT_NO_THROW(Receive(echo));
  EXPECT_FALSE(c.ShowHelmet());
  EXPECT_EQ(events.size(), 1u);
  EXPECT_TRUE(e.log().Contains("Something went wrong when trying to hide / show helmet"));
  // The exception's own text is logged along with the general message.
  EXPECT_TRUE(e.log().Contains("dresser broke"));
}

TEST_F(CombatSettingsTest, TheWeaponSkillsEchoReplacesTheWholeSet) {
  auto& c = Make({CombatStyleType::Controlled, Bits({WCS::MeleeStrength, WCS::RangedDefence}), false});
  auto echo = std::make_shared<ServerSelectedWeaponSkillsPacket>();
  // The set starts with two other flags. Merging would leave three; replacing leaves just this
  // one.
  echo->SelectedWeaponSkills = Bits({WCS::MagicIntellect});
  Receive(echo);
  EXPECT_EQ(c.CombatSettings().WeaponClassSelectedSkills, Bits({WCS::MagicIntellect}));
  EXPECT_FALSE(c.GetWeaponClassSkillSelected(WCS::RangedDefence));
  // The flag is named for intellect but maps to the Intuition skill type, while the popup text in
  // the cases below says Intellect.
  EXPECT_EQ(c.GetSelectedSkillsForWeaponClass(WeaponClass::Magic),
            std::vector<SkillType>{SkillType::Intuition});
  // A change of weapon skills raises a single event, unlike a change of style, which also dirties
  // the stats.
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(CombatSettingsTest, AfterDeactivateEchoesChangeNothing) {
  auto& c = Make({CombatStyleType::Controlled, 0, false});
  c.Deactivate();
  auto echo = std::make_shared<ServerSetCombatStylePacket>();
  // Differs from the starting style, so an echo that was still heard would show up in the check
  // below.
  echo->CombatStyle = CombatStyleType::Aggressive;
  Receive(echo);
  EXPECT_EQ(c.CombatStyle(), CombatStyleType::Controlled);
  EXPECT_TRUE(events.empty());
}

// One wish against a stored mask: the flags selected beforehand, the flag to change, the state
// wanted and the popup text expected.
struct TrainingCase {
  std::int32_t stored;
  WCS bit;
  bool enabled;
  std::string notice;  // empty: nothing shown, nothing sent
};

class TrainingNotices : public CombatSettingsTest, public ::testing::WithParamInterface<TrainingCase> {};

TEST_P(TrainingNotices, AreShownBeforeTheRequestWhichChangesNothing) {
  const TrainingCase& t = GetParam();
  auto& c = Make({CombatStyleType::Controlled, t.stored, false});
  c.SetWeaponClassSkillSelected(t.bit, t.enabled);
  auto sent = SentOf<ClientSetSelectedWeaponSkillPacket>();
  // The notice describes the set as it would become, yet the stored mask stays as it was because
  // no echo has arrived.
  EXPECT_EQ(c.CombatSettings().WeaponClassSelectedSkills, t.stored);
  // These are wishes that match the stored state, such as enabling a flag already set or clearing
  // one that is not; they end without popup or request.
  if (t.notice.empty()) {
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(popups->InfoMessages().empty());
    return;
  }
  ASSERT_EQ(popups->InfoMessages().size(), 1u);
  EXPECT_EQ(popups->InfoMessages().front(), t.notice);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->WeaponClassSkillType, t.bit);
  // Holds for turning off the last skill as well: the popup says one must be trained, and the
  // request is still sent with Enabled false.
  EXPECT_EQ(sent[0]->Enabled, t.enabled);
}

// For example, Strength and Defence stored with Defence turned off gives a notice listing Strength
// alone. With Defence stored and Strength turned on it lists "Defense, Strength". Each notice
// covers the weapon class of the changed flag, and the last two cases are the silent ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrainingNotices,
    ::testing::Values(TrainingCase{Bits({WCS::MeleeStrength}), WCS::MeleeStrength, false,
                                   "Melee weapons must train at least 1 skill"},
                      TrainingCase{Bits({WCS::MeleeStrength, WCS::MeleeDefence}), WCS::MeleeDefence, false,
                                   "Melee weapons now training:\n\nStrength"},
                      TrainingCase{Bits({WCS::MagicIntellect}), WCS::MagicDefence, true,
                                   "Magic weapons now training:\n\nIntellect, Defense"},
                      TrainingCase{Bits({WCS::MeleeDefence}), WCS::MeleeStrength, true,
                                   "Melee weapons now training:\n\nDefense, Strength"},
                      TrainingCase{0, WCS::RangedDexterity, true,
                                   "Ranged weapons now training:\n\nDexterity"},
                      TrainingCase{Bits({WCS::RangedDexterity}), WCS::RangedDexterity, true, ""},
                      TrainingCase{0, WCS::MagicDefence, false, ""}));

}  // namespace
}  // namespace varnhold
