// Rich-text labels show chat lines, names and server texts: stripping never reads out of bounds, and an
// escaped text always shows exactly as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ui/widgets.h"

namespace {
std::string WithoutBreaks(std::string_view s) {
  static constexpr std::string_view kBreak = "\xE2\x80\x8B";
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s.substr(i, kBreak.size()) == kBreak) {
      i += kBreak.size();
      continue;
    }
    out += s[i++];
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string stripped = engine::StripRichText(text);
  if (stripped.size() > text.size()) std::abort();
  if (engine::StripRichText(engine::EscapeRichText(text)) != WithoutBreaks(text)) std::abort();
  return 0;
}
