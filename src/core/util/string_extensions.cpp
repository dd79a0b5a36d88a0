/*
 * Chooses between exact and case-blind substring search, and forwards camel-case splitting to the
 * shared text helper.
 */
#include "core/util/string_extensions.h"

#include "shared/text/text_utils.h"

namespace varnhold {

bool StringExtensions::Contains(std::string_view source, std::string_view toCheck,
                                StringComparison comparison) {
  // Needed because find reports an empty toCheck at position 0, even in an empty source.
  if (source.empty()) return false;
  switch (comparison) {
    case StringComparison::CurrentCultureIgnoreCase:
    case StringComparison::InvariantCultureIgnoreCase:
    case StringComparison::OrdinalIgnoreCase:
      return ContainsOrdinalIgnoreCase(source, toCheck);
    default:
      return source.find(toCheck) != std::string_view::npos;
  }
}

std::string StringExtensions::SplitCamelCase(std::string_view str) { return varnhold::SplitCamelCase(str); }

}  // namespace varnhold
