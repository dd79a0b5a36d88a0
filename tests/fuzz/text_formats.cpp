// Texts from the server and from files: identifiers, date-times, numbers and composite formats.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/time/date_time.h"
#include "shared/text/dotnet_format.h"
#include "shared/text/format_exception.h"
#include "shared/util/guid.h"
#include "shared/text/text_utils.h"
#include "shared/time/time_span.h"

using namespace varnhold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)Guid::TryParse(text);
  (void)DateTime::TryParse(text);
  (void)TryParseDouble(text);
  (void)TryParseInt64(text);
  (void)Utf16Length(text);
  (void)TruncateUtf16(text, 7);
  (void)SplitCamelCase(text);
  (void)EqualsOrdinalIgnoreCase(text, "confirm");
  // As a composite format with server-chosen arguments: must never throw.
  (void)DotNetFormat(text, 1234567, -0.125, 0.5f, "name", TimeSpan(1, 2, 3, 4, 5), DateTime(2024, 5, 7),
                     Guid::Empty, true, std::uint8_t{200});
  // As a single specifier: a FormatException is the only failure allowed.
  auto guarded = [&](auto&& f) {
    try {
      f();
    } catch (const FormatException&) {
    }
  };
  guarded([&] { (void)FormatNumber(-1234.5678, text); });
  guarded([&] { (void)FormatNumber(1e300, text); });
  guarded([&] { (void)FormatNumber(std::int64_t{-42}, text, 32); });
  guarded([&] { (void)FormatNumber(0.1f, text); });
  guarded([&] { (void)TimeSpan(-123456789012345).ToString(text); });
  guarded([&] { (void)DateTime(2024, 5, 7, 13, 4, 9, 25).ToString(text); });
  return 0;
}
