#pragma once

#include <optional>
#include <string_view>

#include "shared/packets/info_types.h"

namespace varnhold {

// What a guild's name and prefix may be, checked alike by the creation form, the rename popups and the
// server: letters A-Z only (the whole text, so a trailing line break never passes), a name of 3 to 12
// characters and a prefix of exactly 3.
struct GuildNames {
  static constexpr std::size_t MinNameLength = 3;
  static constexpr std::size_t MaxNameLength = 12;
  static constexpr std::size_t PrefixLength = 3;

  static bool IsLettersOnly(std::string_view text);
  // None when the text will do, else the refusal to show.
  static std::optional<InfoTypes> NameRefusal(std::string_view name);
  static std::optional<InfoTypes> PrefixRefusal(std::string_view prefix);
};

}  // namespace varnhold
