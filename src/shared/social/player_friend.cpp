/*
 * Orders friends-list entries by the numeric values of their state and then online status, so
 * renumbering either enum reorders the list.
 */
#include "shared/social/player_friend.h"

#include "shared/text/text_utils.h"

namespace varnhold {

int PlayerFriend::CompareTo(const PlayerFriend* other) const {
  if (other == nullptr) return 1;
  if (FriendState != other->FriendState) return FriendState < other->FriendState ? -1 : 1;
  if (OnlineStatus != other->OnlineStatus) return OnlineStatus < other->OnlineStatus ? -1 : 1;
  return CompareNullableOrdinalIgnoreCase(Name, other->Name);
}

}  // namespace varnhold
