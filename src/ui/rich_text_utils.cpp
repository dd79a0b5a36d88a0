/*
 * Takes whitelisted formatting tags out of a text and puts them back, for UTF-8 and UTF-16 strings
 * alike. Extraction cuts from right to left and puts each tag at the front of the list with the
 * index it was cut at; reinsertion walks the list forwards and so undoes the cuts in reverse.
 * Indexes count code units, so a list belongs to the encoding it was taken from.
 */
#include "ui/rich_text_utils.h"

#include "shared/text/text_utils.h"

namespace varnhold {
namespace {

std::string Narrow(const std::u16string& s) { return Utf16ToUtf8(s); }
std::string Narrow(const std::string& s) { return s; }
void Widen(const std::string& tag, std::u16string& out) { out = Utf8ToUtf16(tag); }
void Widen(const std::string& tag, std::string& out) { out = tag; }

template <class S>
S Extract(const S& input, std::vector<TagIndex>& tags) {
  tags.clear();
  S s = input;
  const auto& whiteList = RichTextUtils::TagWhiteList();
  long i = static_cast<long>(s.size()) - 1;
  while (i >= 0) {
    if (s[static_cast<std::size_t>(i)] != '>') {
      --i;
      continue;
    }
    const long close = i;
    long j = close - 1;
    while (j >= 0 && s[static_cast<std::size_t>(j)] != '<' && s[static_cast<std::size_t>(j)] != '>') --j;
    if (j < 0) {  // no opener before it
      i = close - 1;
      continue;
    }
    if (s[static_cast<std::size_t>(j)] == '>') {  // an unopened '>' is ordinary text
      i = j - 1;
      continue;
    }
    const auto start = static_cast<std::size_t>(j);
    const auto length = static_cast<std::size_t>(close - j + 1);
    std::string candidate = Narrow(s.substr(start, length));
    if (whiteList.contains(candidate)) {
      // The index still counts the tags further left, which are not cut yet. In a, bold opener, c,
      // bold closer, the closer is cut at 5 and the opener at 1; inserting into ac at 1, then at
      // 5, restores the text.
      tags.insert(tags.begin(), TagIndex{static_cast<std::int32_t>(start), candidate});
      s.erase(start, length);
      // A cut can join its two sides into a new tag, so the scan restarts at the end.
      i = static_cast<long>(s.size()) - 1;
    } else {
      i = j - 1;
    }
  }
  return s;
}

template <class S>
S Reinsert(const S& input, const std::vector<TagIndex>& tags) {
  S s = input;
  S tag;
  for (const auto& t : tags) {
    Widen(t.Tag, tag);
    // A text shortened since extraction may end before the index; the tag is then appended, not
    // dropped.
    if (t.Index >= 0 && static_cast<std::size_t>(t.Index) <= s.size()) {
      s.insert(static_cast<std::size_t>(t.Index), tag);
    } else {
      s += tag;
    }
  }
  return s;
}

}  // namespace

const std::set<std::string>& RichTextUtils::TagWhiteList() {
  static const std::set<std::string> list{"<i>", "</i>", "<b>", "</b>", "<size>", "</size>", "<color>", "</color>"};
  return list;
}

std::string RichTextUtils::ExtractTags(const std::string& input, std::vector<TagIndex>& tags) {
  return Extract(input, tags);
}
std::string RichTextUtils::ReinsertTags(const std::string& input, const std::vector<TagIndex>& tags) {
  return Reinsert(input, tags);
}
std::u16string RichTextUtils::ExtractTags(const std::u16string& input, std::vector<TagIndex>& tags) {
  return Extract(input, tags);
}
std::u16string RichTextUtils::ReinsertTags(const std::u16string& input, const std::vector<TagIndex>& tags) {
  return Reinsert(input, tags);
}

}  // namespace varnhold
