#pragma once

#include <string>
#include <string_view>

#include "shared/characters/character_data.h"
#include "shared/npcs/npc_data.h"

namespace varnhold {

// The colours of names, guild prefixes and faction tags in rich text, the same in chat, on name plates and
// in dialogs. The texts are taken as given: a caller showing text from other players escapes it first.
class ChatHelpers {
 public:
  // The party colour wins over the staff colour, which wins over the member colour.
  static std::string FormatPlayerName(std::string_view name, UserLevel userLevel, bool isMember,
                                      bool isPartyMember);
  // A name followed by a bracketed title shows the title first, above the name when splitProfession.
  static std::string FormatNpcName(std::string_view name, NpcTypes npcType, bool splitProfession);
  // The faction name between angle brackets; empty for an empty name.
  static std::string FormatFaction(std::string_view factionName, bool isMyFaction, bool addSpaceAtEnd);
  // The prefix between square brackets; empty for an empty prefix.
  static std::string FormatGuildPrefix(std::string_view prefix, bool isMyGuild, bool addSpaceAtEnd);
};

}  // namespace varnhold
