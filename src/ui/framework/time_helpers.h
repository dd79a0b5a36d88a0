#pragma once

#include <string>
#include <string_view>

#include "shared/time/time_span.h"

namespace varnhold {

struct TimeHelpers {
  // The span in a custom time-span format ("hh\:mm\:ss", "ss"). With addDaysToHours and a format that
  // starts with hours, the whole days are added to the first field, written without leading zeros
  // (1 day 2 h 3 min 4 s gives "26:03:04"). Never throws: a format the span cannot be written in gives
  // the constant form, a first field that is not a number leaves the formatted text as it is.
  static std::string TimeSpanToText(TimeSpan timeSpan, std::string_view timeSpanFormat, bool addDaysToHours = true);
};

}  // namespace varnhold
