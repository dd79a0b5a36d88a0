// The realms' channels of the sandbox's world: read from the content pack, served by live game servers,
// listed per realm and handed out at sign-in.
#include "sandbox/sandbox_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/sandbox_harness.h"

namespace varnhold {
namespace {

using vhtest::TempFolder;

// Port 0 marks a channel that is only listed, while any other port marks one that a server answers
// on. The name is built from realm and id alone, so Channel(1, 2) is "C1-2" whatever its type.
ChannelInstance Channel(std::int32_t realm, std::int32_t id, std::uint16_t port = 0,
                        ChannelInstanceType type = ChannelInstanceType::Faction) {
  ChannelInstance c;
  c.FactionId = realm;
  c.ChannelId = id;
  c.UdpPort = port;
  c.ChannelInstanceType = type;
  c.ChannelName = "C" + std::to_string(realm) + "-" + std::to_string(id);
  return c;
}

// A star is added for a non-zero port, so one comparison of strings checks order, identity and
// live state together: Channel(1, 2, 7002) reads "C1-2*".
std::vector<std::string> Names(const std::vector<ChannelInstance>& channels) {
  std::vector<std::string> names;
  for (const auto& c : channels) names.push_back(c.ChannelName.value_or("") + (c.UdpPort ? "*" : ""));
  return names;
}

TEST(SandboxWorldChannels, TakesTheRealmsChannelsFromTheContentPack) {
  SandboxWorld world = SandboxWorld::Default();
  TempFolder bare;
  world.UsePackChannels(bare.Path());  // a pack without a channel list leaves the world's
  ASSERT_EQ(world.Channels.size(), 1u);
  TempFolder broken;
  // A list that is present but holds no channels is refused, unlike a missing file, which keeps
  // the world's own channels.
  std::ofstream(broken.Path() / "channels.json") << R"({"channels": []})";
  EXPECT_THROW(world.UsePackChannels(broken.Path()), std::invalid_argument);
  const char* source = std::getenv("VH_SOURCE_DIR");
  // The skip comes this late on purpose: the checks above need no source tree and have already
  // run.
  if (!source) GTEST_SKIP() << "VH_SOURCE_DIR is not set";
  world.UsePackChannels(std::filesystem::path(source) / "data");
  int ofFirstRealm = 0;
  for (const auto& c : world.Channels) {
    // The condition adds 1 or 0, which counts the faction channels of realm 1.
    ofFirstRealm += c.ChannelInstanceType == ChannelInstanceType::Faction && c.FactionId == 1;
    EXPECT_EQ(c.UdpPort, 0);  // only listed until a server takes its place
  }
  EXPECT_GE(ofFirstRealm, 3);
  // Position and count are those of the pack's own data, so reordering or editing its list means
  // changing this line too.
  EXPECT_EQ(world.Channels[3].OnlineCount, 312);
}

TEST(SandboxWorldChannels, ALiveChannelTakesItsEntrysPlaceOrComesAfterTheListedOnes) {
  const std::vector<ChannelInstance> listed = {Channel(1, 1), Channel(1, 2), Channel(2, 1)};
  struct Case {
    std::vector<ChannelInstance> live;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{}, {"C1-1", "C1-2", "C2-1"}},
      {{Channel(1, 2, 7002)}, {"C1-1", "C1-2*", "C2-1"}},
      {{Channel(1, 1, 7001), Channel(2, 1, 7003)}, {"C1-1*", "C1-2", "C2-1*"}},
      // Same id, another kind or realm: a channel of its own.
      {{Channel(1, 1, 7004, ChannelInstanceType::Open), Channel(3, 1, 7005)},
       {"C1-1", "C1-2", "C2-1", "C1-1*", "C3-1*"}},
  };
  // The order matters here: a match is replaced where it stood, and the unmatched ones follow in
  // the order they were given.
  for (const Case& c : cases) EXPECT_EQ(Names(WithLiveChannels(listed, c.live)), c.names);
}

TEST(SandboxWorldChannels, APlayerListsItsRealmsItsRealmGroupsAndTheOpenChannels) {
  std::vector<FactionInformation> realms(4);
  realms[0].FactionId = 1;
  realms[1].FactionId = 2;
  realms[2].FactionId = 3;
  realms[3].FactionId = 10;
  realms[3].InstanceType = ChannelInstanceType::FactionGroup;
  realms[3].GroupedFactionIds = {1, 2};
  const std::vector<ChannelInstance> all = {Channel(1, 1),
                                            Channel(2, 1),
                                            Channel(1, 2),
                                            Channel(3, 1),
                                            Channel(10, 1, 0, ChannelInstanceType::FactionGroup),
                                            Channel(0, 1, 0, ChannelInstanceType::Open)};
  // Group 10 holds realms 1 and 2, so realm 1 also gets C10-1, while realm 3 below does not. The
  // result keeps the order of the full list.
  EXPECT_EQ(Names(ChannelsOfRealm(all, realms, 1)), (std::vector<std::string>{"C1-1", "C1-2", "C10-1", "C0-1"}));
  EXPECT_EQ(Names(ChannelsOfRealm(all, realms, 3)), (std::vector<std::string>{"C3-1", "C0-1"}));
  // Without the realm list no group is known.
  EXPECT_EQ(Names(ChannelsOfRealm(all, {}, 2)), (std::vector<std::string>{"C2-1", "C0-1"}));
}

TEST(SandboxWorldChannels, TheSignInNamesAChannelThatAServerAnswersOn) {
  struct Case {
    std::vector<ChannelInstance> channels;
    std::string named;
  };
  const Case cases[] = {
      {{Channel(1, 1), Channel(2, 1), Channel(2, 2, 7002)}, "C2-2*"},  // the realm's live one
      {{Channel(2, 1), Channel(1, 1, 7001)}, "C1-1*"},                 // any realm's live one
      {{Channel(1, 1), Channel(2, 1), Channel(2, 2)}, ""},             // none answers: none named
      {{Channel(1, 1), Channel(3, 1)}, ""},
  };
  for (const Case& c : cases) {
    SandboxWorld world;
    world.Channels = c.channels;
    // Realm 2 signs in each time. A live channel of its own wins, then a live one of another
    // realm; a channel that is merely listed is never named, even if it is the realm's own.
    const auto named = world.ChannelFor(2);
    if (c.named.empty()) {
      // The streamed part is evaluated only when the expectation fails, which is when the optional
      // holds a value, so the dereference is valid there.
      EXPECT_FALSE(named) << Names({*named}).front();
      continue;
    }
    ASSERT_TRUE(named);
    EXPECT_EQ(Names({*named}), std::vector<std::string>{c.named});
  }
  EXPECT_FALSE(SandboxWorld().ChannelFor(2));
}

}  // namespace
}  // namespace varnhold
