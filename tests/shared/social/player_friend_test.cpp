/*
 * Checks the order of a friend list by sorting it with PlayerFriend::CompareTo, which looks at the
 * relation first, then at online status and last at the name.
 */
#include "shared/social/player_friend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace varnhold {
namespace {

PlayerFriend Friend(PlayerFriendState state, PlayerOnlineStatusType status, std::string name) {
  PlayerFriend entry;
  entry.FriendState = state;
  entry.OnlineStatus = status;
  entry.Name = std::move(name);
  return entry;
}

TEST(PlayerFriend, ListSortsByRelationThenOnlineThenName) {
  using S = PlayerFriendState;
  using O = PlayerOnlineStatusType;
  std::vector<PlayerFriend> list{
      Friend(S::Blocked, O::Online, "Ada"),  Friend(S::Accepted, O::Offline, "bob"),
      Friend(S::Accepted, O::Online, "Cyd"), Friend(S::RequestTo, O::Unknown, "Dee"),
      Friend(S::Accepted, O::Online, "abe"), Friend(S::RequestFrom, O::Offline, "Eve"),
      Friend(S::Accepted, O::Online, "ABE"),
  };
  // The sort has to be stable: "abe" and "ABE" compare as 0, so their input order alone decides
  // which comes first, and std::sort could swap them.
  std::stable_sort(list.begin(), list.end(),
                   [](const PlayerFriend& a, const PlayerFriend& b) { return a.CompareTo(&b) < 0; });
  std::vector<std::string> names;
  for (const auto& entry : list) names.push_back(entry.Name.value_or(""));
  // An incoming request comes before an accepted online friend; names ignore case.
  EXPECT_EQ(names, (std::vector<std::string>{"Eve", "Dee", "abe", "ABE", "Cyd", "bob", "Ada"}));
  EXPECT_EQ(list[2].CompareTo(&list[3]), 0);
  // A result of 1 against null places an entry after a missing one.
  EXPECT_EQ(list[0].CompareTo(nullptr), 1);
}

}  // namespace
}  // namespace varnhold
