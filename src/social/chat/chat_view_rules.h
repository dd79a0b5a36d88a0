#pragma once

#include <functional>
#include <string>

#include "shared/social/chat_types.h"

namespace engine {
class InputField;
class Input;
}  // namespace engine

namespace varnhold {

class PlayerEntity;

// What of the chat the local player may see, read once per redraw by both chat views.
struct ChatTabRules {
  bool Party = false;
  bool Guild = false;
  bool Faction = false;
  // The friend list holds any entry, of any state.
  bool AnyFriend = false;
  std::string PartyRoom;
  std::string GuildRoom;

  static ChatTabRules Of(PlayerEntity* localPlayer);
  // The channel cannot stay selected: a guild tab without a guild, a party tab outside a party.
  bool MustLeave(ChatChannel channel) const {
    return (channel == ChatChannel::Guild && !Guild) || (channel == ChatChannel::Party && !Party);
  }
};

// The chat views' shared key rule: Return (or keypad Enter) let go sends the text there is; on an empty
// field it drops the focus, or gives it (with a click, so that typing can start).
struct ChatReturnKey {
  static bool Released(const engine::Input& input);
  static void Apply(engine::InputField* field, const std::function<void()>& send);
};

}  // namespace varnhold
