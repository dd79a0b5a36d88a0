/*
 * Checks a guild's name and prefix and returns the refusal to show, testing length before letters,
 * so a text that fails both gets the length message.
 */
#include "shared/guilds/guild_names.h"

#include "shared/text/text_utils.h"

namespace varnhold {

bool GuildNames::IsLettersOnly(std::string_view text) {
  // An empty text passes, so it is the length checks of the callers that refuse it.
  for (char c : text) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

std::optional<InfoTypes> GuildNames::NameRefusal(std::string_view name) {
  const std::size_t length = Utf16Length(name);
  if (length < MinNameLength || length > MaxNameLength) return InfoTypes::NameLengthInvalid;
  if (!IsLettersOnly(name)) return InfoTypes::InvalidGuildName;
  return std::nullopt;
}

std::optional<InfoTypes> GuildNames::PrefixRefusal(std::string_view prefix) {
  if (Utf16Length(prefix) != PrefixLength) return InfoTypes::GuildPrefixLengthInvalid;
  if (!IsLettersOnly(prefix)) return InfoTypes::InvalidGuildPrefix;
  return std::nullopt;
}

}  // namespace varnhold
