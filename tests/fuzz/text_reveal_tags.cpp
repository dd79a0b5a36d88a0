// Texts typed out by the reveal come from quest and NPC data: taking their plain tags out and putting
// them back gives the text again, shorter texts take the tags without reading out of bounds, and a
// countdown's format from data never throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shared/time/time_span.h"
#include "ui/framework/rich_text_utils.h"
#include "ui/framework/time_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<varnhold::TagIndex> tags;
  std::string stripped = varnhold::RichTextUtils::ExtractTags(text, tags);
  if (varnhold::RichTextUtils::ReinsertTags(stripped, tags) != text) std::abort();
  for (std::size_t cut = 0; cut <= stripped.size(); cut += 1 + stripped.size() / 8) {
    (void)varnhold::RichTextUtils::ReinsertTags(stripped.substr(0, cut), tags);
  }
  std::int64_t ticks = 0;
  for (std::size_t i = 0; i < size && i < 8; ++i) ticks = (ticks << 8) | data[i];
  (void)varnhold::TimeHelpers::TimeSpanToText(varnhold::TimeSpan::FromTicks(ticks), text, true);
  return 0;
}
