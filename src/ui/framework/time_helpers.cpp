/*
 * Formats a time span and, on request, folds its days into the leading hours field. A format that
 * throws is logged and replaced by the default text, so the caller still gets a string.
 */
#include "ui/framework/time_helpers.h"

#include <charconv>
#include <cstdlib>
#include <vector>

#include "shared/util/logger.h"

namespace varnhold {

std::string TimeHelpers::TimeSpanToText(TimeSpan timeSpan, std::string_view timeSpanFormat, bool addDaysToHours) {
  std::string text;
  try {
    text = timeSpan.ToString(timeSpanFormat);
  } catch (const std::exception& ex) {
    Logger::Instance().LogError("Cannot format the time span with '" + std::string(timeSpanFormat) + "': " + ex.what());
    return timeSpan.ToString();
  } catch (...) {
    Logger::Instance().LogError("Cannot format the time span with '" + std::string(timeSpanFormat) + "'");
    return timeSpan.ToString();
  }
  // Folding applies only if the format starts with 'h', since the first colon-separated field is
  // then taken as the hours.
  if (!addDaysToHours || timeSpanFormat.empty() || timeSpanFormat.front() != 'h') return text;

  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t colon = text.find(':', start);
    fields.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  const std::string& first = fields.front();
  long long hours = 0;
  auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), hours);
  // A first field that is not entirely a number leaves the text as formatted.
  if (ec != std::errc() || end != first.data() + first.size() || first.empty()) return text;
  // One day with "05:30:00" becomes "29:30:00". The day count is added by magnitude.
  hours += static_cast<long long>(std::llabs(timeSpan.Days())) * 24;
  std::string out = std::to_string(hours);
  for (std::size_t i = 1; i < fields.size(); ++i) out += ":" + fields[i];
  return out;
}

}  // namespace varnhold
