/*
 * Builds rich-text strings that wrap names and tags in color elements. The formatters choose a
 * colour from their flags and pass through Colored, apart from an NPC name with a title, which
 * gets two color elements put together by hand. Nothing is kept between calls.
 */
#include "shared/social/chat_helpers.h"

#include "shared/text/text_utils.h"

namespace varnhold {

namespace {

constexpr std::string_view kOwnColor = "#00FF00FF";
constexpr std::string_view kOtherColor = "#FFEB04FF";

std::string Colored(std::string_view color, std::string_view text) {
  std::string out;
  // The 16 is the markup around the two texts: 7 characters up to the equals sign, 1 for the
  // bracket after the colour and 8 for the closing tag.
  out.reserve(color.size() + text.size() + 16);
  out.append("<color=").append(color).append(">").append(text).append("</color>");
  return out;
}

}  // namespace

std::string ChatHelpers::FormatPlayerName(std::string_view name, UserLevel userLevel, bool isMember,
                                          bool isPartyMember) {
  std::string_view color = "#FFEB04FF";
  if (isPartyMember) {
    color = "#D700FFFF";
  } else if (userLevel == UserLevel::Gm || userLevel == UserLevel::Admin) {
    color = "red";
  } else if (isMember) {
    color = "#00FFFF";
  }
  return Colored(color, name);
}

std::string ChatHelpers::FormatNpcName(std::string_view name, NpcTypes npcType, bool splitProfession) {
  const std::string_view color = npcType == NpcTypes::Enemy ? "#FFFFFFFF" : "#00FF00FF";
  const std::size_t open = name.find('[');
  if (open == std::string_view::npos) return Colored(color, name);
  // Only the first bracketed title counts; whatever follows a second '[' is dropped.
  std::string_view title = name.substr(open + 1);
  title = title.substr(0, title.find('['));
  // "Bran [Smith]" has the title "Smith]": the closing bracket comes from the name itself, so only
  // the opening one is added back. Bran then follows in its own colour.
  std::string out = "<color=#00FFFFFF>[" + Trim(title);
  out.append(splitProfession ? "</color>\n<color=" : "</color> <color=").append(color).append(">");
  out.append(Trim(name.substr(0, open))).append("</color>");
  return out;
}

std::string ChatHelpers::FormatFaction(std::string_view factionName, bool isMyFaction, bool addSpaceAtEnd) {
  // An empty name gives no trailing space either, so the result can be joined to other parts
  // without a check.
  if (factionName.empty()) return {};
  std::string out = Colored(isMyFaction ? kOwnColor : kOtherColor, "<" + std::string(factionName) + ">");
  if (addSpaceAtEnd) out += ' ';
  return out;
}

std::string ChatHelpers::FormatGuildPrefix(std::string_view prefix, bool isMyGuild, bool addSpaceAtEnd) {
  if (prefix.empty()) return {};
  std::string out = Colored(isMyGuild ? kOwnColor : kOtherColor, "[" + std::string(prefix) + "]");
  if (addSpaceAtEnd) out += ' ';
  return out;
}

}  // namespace varnhold
