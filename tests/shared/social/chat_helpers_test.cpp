/*
 * Checks the colour markup that ChatHelpers puts around player names, NPC names, guild prefixes
 * and faction tags, comparing whole strings so that spaces, line breaks and tag order count too.
 */
#include "shared/social/chat_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace varnhold {
namespace {

struct PlayerNameCase {
  UserLevel level;
  bool member, party;
  std::string expected;
};

TEST(ChatHelpers, APlayerNameTakesTheFirstColourThatApplies) {
  // Party is tested first, then staff, then member, and anything else gets the default colour.
  // Admin and Gm count as staff while Tester doesn't, so a Tester's colour depends on the two
  // flags.
  const PlayerNameCase cases[] = {
      {UserLevel::Gm, true, true, "<color=#D700FFFF>Ann</color>"},  // party over staff
      {UserLevel::Admin, true, false, "<color=red>Ann</color>"},
      {UserLevel::Gm, false, false, "<color=red>Ann</color>"},
      {UserLevel::Tester, true, false, "<color=#00FFFF>Ann</color>"},
      {UserLevel::Tester, false, false, "<color=#FFEB04FF>Ann</color>"},
      {UserLevel::Standard, false, false, "<color=#FFEB04FF>Ann</color>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChatHelpers::FormatPlayerName("Ann", c.level, c.member, c.party), c.expected)
        << static_cast<int>(c.level) << c.member << c.party;
  }
}

struct NpcNameCase {
  std::string name;
  NpcTypes type;
  bool split;
  std::string expected;
};

TEST(ChatHelpers, AnNpcTitleInBracketsComesFirst) {
  // The first bracket pair becomes the title and whatever follows it is dropped, as with [of the
  // Hills]. Title and name are trimmed when there is a title; without one, " Mira " keeps its
  // spaces. split chooses a line break over a space between the two, and a bare title still yields
  // an empty name tag.
  const NpcNameCase cases[] = {
      {"Eel", NpcTypes::Enemy, true, "<color=#FFFFFFFF>Eel</color>"},
      {" Mira ", NpcTypes::Merchant, true, "<color=#00FF00FF> Mira </color>"},
      {"Mira [Smith]", NpcTypes::Merchant, true,
       "<color=#00FFFFFF>[Smith]</color>\n<color=#00FF00FF>Mira</color>"},
      {"Mira  [ Smith] ", NpcTypes::Quest, false,
       "<color=#00FFFFFF>[Smith]</color> <color=#00FF00FF>Mira</color>"},
      {"Bandit [Chief] [of the Hills]", NpcTypes::Enemy, true,
       "<color=#00FFFFFF>[Chief]</color>\n<color=#FFFFFFFF>Bandit</color>"},
      {"[Guard]", NpcTypes::None, true, "<color=#00FFFFFF>[Guard]</color>\n<color=#00FF00FF></color>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChatHelpers::FormatNpcName(c.name, c.type, c.split), c.expected) << c.name;
}

TEST(ChatHelpers, GuildPrefixesAndFactionTags) {
  EXPECT_EQ(ChatHelpers::FormatGuildPrefix("", true, true), "");
  EXPECT_EQ(ChatHelpers::FormatGuildPrefix("WOLF", true, true), "<color=#00FF00FF>[WOLF]</color> ");
  EXPECT_EQ(ChatHelpers::FormatGuildPrefix("WOLF", false, false), "<color=#FFEB04FF>[WOLF]</color>");
  EXPECT_EQ(ChatHelpers::FormatFaction("", true, true), "");
  // These two calls vary the flags separately: the first picks the colour, the second adds the
  // trailing space.
  EXPECT_EQ(ChatHelpers::FormatFaction("Vale", true, false), "<color=#00FF00FF><Vale></color>");
  EXPECT_EQ(ChatHelpers::FormatFaction("Vale", false, true), "<color=#FFEB04FF><Vale></color> ");
}

}  // namespace
}  // namespace varnhold
