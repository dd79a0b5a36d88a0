#include "ui/framework/rich_text_utils.h"

#include <algorithm>
#include <utility>

#include "shared/text/text_utils.h"

namespace varnhold {
namespace {

std::string Narrow(const std::u16string& s) { return Utf16ToUtf8(s); }
std::string Narrow(const std::string& s) { return s; }
void Widen(const std::string& tag, std::u16string& out) { out = Utf8ToUtf16(tag); }
void Widen(const std::string& tag, std::string& out) { out = tag; }

// The longest white-listed tag; a longer candidate is not looked up.
constexpr std::size_t kLongestTag = 8;

// One backward pass. A tag that is taken out never joins the text around it into a new candidate: every
// '>' after it has already found its opener (or another '>') after it, so the scan simply goes on before
// the tag, and the positions before it are those of the input.
template <class S>
S Extract(const S& input, std::vector<TagIndex>& tags) {
  tags.clear();
  const auto& whiteList = RichTextUtils::TagWhiteList();
  std::vector<std::pair<std::size_t, std::size_t>> removed;  // start and length, last first
  long i = static_cast<long>(input.size()) - 1;
  while (i >= 0) {
    if (input[static_cast<std::size_t>(i)] != '>') {
      --i;
      continue;
    }
    const long close = i;
    long j = close - 1;
    while (j >= 0 && input[static_cast<std::size_t>(j)] != '<' && input[static_cast<std::size_t>(j)] != '>') --j;
    if (j < 0) break;  // no opener and no other '>' before it: nothing before can close
    i = j - 1;
    if (input[static_cast<std::size_t>(j)] == '>') continue;  // an unopened '>' is ordinary text
    const auto start = static_cast<std::size_t>(j);
    const auto length = static_cast<std::size_t>(close - j + 1);
    if (length > kLongestTag) continue;
    std::string candidate = Narrow(input.substr(start, length));
    if (!whiteList.contains(candidate)) continue;
    tags.push_back(TagIndex{static_cast<std::int32_t>(start), std::move(candidate)});
    removed.emplace_back(start, length);
  }
  std::reverse(tags.begin(), tags.end());
  S out;
  out.reserve(input.size());
  std::size_t next = 0;
  for (auto it = removed.rbegin(); it != removed.rend(); ++it) {
    out.append(input, next, it->first - next);
    next = it->first + it->second;
  }
  out.append(input, next, S::npos);
  return out;
}

template <class S>
void InsertAt(S& s, const TagIndex& t, S& tag) {
  Widen(t.Tag, tag);
  if (t.Index >= 0 && static_cast<std::size_t>(t.Index) <= s.size()) {
    s.insert(static_cast<std::size_t>(t.Index), tag);
  } else {
    s += tag;
  }
}

// Tags in ascending order of position, as extraction gives them, are placed in one forward pass; a list
// in any other order is inserted one by one into the text as it stands.
template <class S>
S Reinsert(const S& input, const std::vector<TagIndex>& tags) {
  S out;
  S tag;
  std::size_t next = 0;  // out holds the tags placed so far and input up to next
  std::size_t t = 0;
  for (; t < tags.size(); ++t) {
    const std::int32_t index = tags[t].Index;
    if (index < 0 || static_cast<std::size_t>(index) < out.size() ||
        static_cast<std::size_t>(index) > out.size() + (input.size() - next)) {
      break;
    }
    const std::size_t take = static_cast<std::size_t>(index) - out.size();
    out.append(input, next, take);
    next += take;
    Widen(tags[t].Tag, tag);
    out += tag;
  }
  out.append(input, next, S::npos);
  for (; t < tags.size(); ++t) InsertAt(out, tags[t], tag);
  return out;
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
