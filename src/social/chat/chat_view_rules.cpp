/*
 * Works out from the local player's controllers which chat tabs apply, and turns a released Return
 * key into sending or a focus change. Both parts keep no state: each call reads the player or the
 * field afresh.
 */
#include "social/chat/chat_view_rules.h"

#include "engine/ui/input.h"
#include "engine/ui/widgets.h"
#include "entities/characters/player_entity.h"
#include "hud/hud_controllers.h"
#include "social/friends/player_friend_controller.h"
#include "social/guilds/player_guild_controller.h"
#include "social/party/player_party_controller.h"

namespace varnhold {

ChatTabRules ChatTabRules::Of(PlayerEntity* localPlayer) {
  ChatTabRules rules;
  // Without a player the defaults stand: no tab is allowed and both room names stay empty.
  if (!localPlayer) return rules;
  if (auto* party = localPlayer->GetController<PlayerPartyController>();
      party && party->IsLocalPartyMember() && party->Party()) {
    rules.Party = true;
    rules.PartyRoom = party->Party()->GetGuid().ToString();
  }
  if (auto* guilds = localPlayer->GetController<PlayerGuildController>()) {
    const auto guild = guilds->Guild();
    // The room name is built from GuildData, so a guild whose data is absent counts as no guild.
    if (guild && guild->GuildData) {
      rules.Guild = true;
      rules.GuildRoom = guild->GuildData->GuildGuid.ToString();
    }
  }
  const auto* quests = localPlayer->FindController<IPlayerQuestController>();
  rules.Faction = quests && quests->IsTutorialComplete();
  if (auto* friends = localPlayer->GetController<PlayerFriendController>())
    rules.AnyFriend = !friends->PlayerFriends().empty();
  return rules;
}

bool ChatReturnKey::Released(const engine::Input& input) {
  return input.GetKeyUp(engine::KeyCode::Return) || input.GetKeyUp(engine::KeyCode::KeypadEnter);
}

void ChatReturnKey::Apply(engine::InputField* field, const std::function<void()>& send) {
  if (!field) return;
  // Text is tested before focus, so a filled field is sent even when it is not focused.
  if (!field->text().empty()) {
    send();
  } else if (field->isFocused()) {
    field->EndEdit();
  } else {
    field->OnPointerClick();
  }
}

}  // namespace varnhold
