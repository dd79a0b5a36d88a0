#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace varnhold {

// A formatting tag taken out of a text, with the position it had.
struct TagIndex {
  std::int32_t Index = 0;
  std::string Tag;
  friend bool operator==(const TagIndex&, const TagIndex&) = default;
};

// Takes the plain formatting tags out of a text so it can be cut by characters, and puts them back.
// Tags with a value ("<color=#fff>", "<size=20>") are not plain and stay in the text.
struct RichTextUtils {
  static const std::set<std::string>& TagWhiteList();

  // The text without its white-listed tags; tags in ascending order of position, each position counted
  // in the text that still holds the tags before it.
  static std::string ExtractTags(const std::string& input, std::vector<TagIndex>& tags);
  // Each tag at its position, or at the end when the text is shorter.
  static std::string ReinsertTags(const std::string& input, const std::vector<TagIndex>& tags);

  // The same over UTF-16 units, the unit in which the reveal counts characters.
  static std::u16string ExtractTags(const std::u16string& input, std::vector<TagIndex>& tags);
  static std::u16string ReinsertTags(const std::u16string& input, const std::vector<TagIndex>& tags);
};

}  // namespace varnhold
