// The renaming scroll on the game server: one scroll is spent and the character takes the new name, which
// must pass the checks a new character's name passes (not empty, at most 16 characters, held by no other
// character in any letter case). The player and those who see it get the renamed record and the new name,
// which their name plates show.
#include <algorithm>
#include <cctype>

#include "sandbox/game_server.h"
#include "sandbox/game_server_session.h"
#include "sandbox/sandbox_items.h"
#include "shared/characters/character_data.h"
#include "shared/packets/client/bag_packets.h"
#include "shared/packets/server/character_packets.h"

namespace varnhold {
namespace {

const std::set<std::int32_t> kNoRenameItems;

bool RenameSameLetters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

void GameServer::HandleUseNameChange(std::uint32_t peer, Session& session, const ClientPacket& message) {
  auto& use = dynamic_cast<const ClientUseNameChangeBagItemPacket&>(message);
  const std::string name = use.Name.value_or(std::string());
  const bool used = UseCharacterItem(
      peer, session, use.InventorySlot.Get(), _options.Items ? _options.Items->NameChangeItems : kNoRenameItems, true,
      [&](SandboxAccount& account, CharacterData& character) -> std::optional<InfoTypes> {
        if (name.empty() || name.size() > 16) return InfoTypes::InvalidName;
        // The character's own name in other letters is still its own.
        if (NameTaken(name) && !RenameSameLetters(name, account.CharacterName)) return InfoTypes::NameTaken;
        account.CharacterName = name;
        character.Name = name;
        return std::nullopt;
      });
  if (!used || !session.Seen || !session.Seen->CharacterData) return;
  ServerUpdateCharacterPacket renamed;
  renamed.ServerInstanceId = session.EntityGuid;
  renamed.CharacterData = session.Seen->CharacterData;
  _world->SendToOthersInView(peer, renamed);
  ServerUpdateNamePacket plate;
  plate.ServerInstanceId = session.EntityGuid;
  plate.Name = name;
  Send(peer, plate);
  _world->SendToOthersInView(peer, plate);
}

}  // namespace varnhold
