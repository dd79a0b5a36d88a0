#include "shared/account/sign_in_records.h"

#include <cstddef>

#include "shared/util/logger.h"
#include "shared/text/hash_utils.h"

namespace varnhold {
namespace {

// Text hashes stay on this side: the server never sees them.
std::int32_t TextHash(const std::optional<std::string>& text) { return text ? HashOf(*text) : 0; }

// A fixed-width run of decimal digits; none when any character is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool Literal(std::string_view text, std::size_t at, char c) { return text[at] == c; }

struct LaunchFields {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  std::int64_t Fraction = 0;  // in ticks
};

std::optional<DateTime> Build(const LaunchFields& f) {
  if (f.Year < 1 || f.Month < 1 || f.Month > 12 || f.Day < 1 ||
      f.Day > DateTime::DaysInMonth(f.Year, f.Month))
    return std::nullopt;
  // The 12-hour clock without an AM/PM mark reads as the morning: 12 is midnight, 13 and above do not fit.
  if (f.Hour > 12 || f.Minute > 59 || f.Second > 59) return std::nullopt;
  const int hour = f.Hour == 12 ? 0 : f.Hour;
  return DateTime(f.Year, f.Month, f.Day, hour, f.Minute, f.Second, DateTimeKind::Utc).AddTicks(f.Fraction);
}

// "hh:mm:ss" at `at`.
bool ReadTime(std::string_view text, std::size_t at, LaunchFields& f) {
  auto h = Digits(text, at, 2), m = Digits(text, at + 3, 2), s = Digits(text, at + 6, 2);
  if (!h || !m || !s || !Literal(text, at + 2, ':') || !Literal(text, at + 5, ':')) return false;
  f.Hour = *h;
  f.Minute = *m;
  f.Second = *s;
  return true;
}

// "dd/MM/yyyy" at 0.
bool ReadBritishDate(std::string_view text, LaunchFields& f) {
  auto d = Digits(text, 0, 2), mo = Digits(text, 3, 2), y = Digits(text, 6, 4);
  if (!d || !mo || !y || !Literal(text, 2, '/') || !Literal(text, 5, '/')) return false;
  f.Day = *d;
  f.Month = *mo;
  f.Year = *y;
  return true;
}

}  // namespace

std::string AuthToken::ToString() const { return "[Type:" + EnumName(Type) + "]"; }

bool PlayerAuthIdentifier::Equals(const PlayerAuthIdentifier* a, const PlayerAuthIdentifier* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  return *a == *b;
}

std::int32_t PlayerAuthIdentifier::GetHashCode() const {
  if (!Identifier) return HashOf(AuthType);
  return HashCombine(HashOf(*Identifier), HashOf(AuthType));
}

std::string PlayerAuthIdentifier::ToString() const { return "[AuthType:" + EnumName(AuthType) + "]"; }

std::int32_t ChannelIdentifier::GetHashCode() const {
  return HashMembers(ChannelInstanceType, ChannelId, FactionId);
}

// Only the members that equality compares, so that a channel hashes like its identifier.
std::int32_t ChannelInstance::GetHashCode() const {
  return HashMembers(ChannelInstanceType, ChannelId, FactionId);
}

std::int32_t FactionInformation::GetHashCode() const {
  std::int32_t grouped = 0;
  if (!GroupedFactionIds.empty()) {
    grouped = HashOf(GroupedFactionIds.front());
    for (std::size_t i = 1; i < GroupedFactionIds.size(); ++i) {
      grouped = HashCombine(grouped, HashOf(GroupedFactionIds[i]));
    }
  }
  std::int32_t h = FactionId;
  h = HashCombine(h, TextHash(FactionName));
  h = HashCombine(h, HashOf(InstanceType));
  h = HashCombine(h, TextHash(LaunchDate));
  h = HashCombine(h, MinChannelCount);
  return HashCombine(h, grouped);
}

std::optional<DateTime> FactionInformation::TryParseLaunchDate(std::string_view text) {
  LaunchFields f;
  switch (text.size()) {
    case 10:  // dd/MM/yyyy
      if (!ReadBritishDate(text, f)) return std::nullopt;
      return Build(f);
    case 19:  // dd/MM/yyyy hh:mm:ss
      if (!ReadBritishDate(text, f) || !Literal(text, 10, ' ') || !ReadTime(text, 11, f)) return std::nullopt;
      return Build(f);
    case 28: {  // yyyy-dd-MMThh:mm:ss.fffffffZ
      auto y = Digits(text, 0, 4), d = Digits(text, 5, 2), mo = Digits(text, 8, 2),
           frac = Digits(text, 20, 7);
      if (!y || !d || !mo || !frac || !Literal(text, 4, '-') || !Literal(text, 7, '-') ||
          !Literal(text, 10, 'T') || !ReadTime(text, 11, f) || !Literal(text, 19, '.') ||
          !Literal(text, 27, 'Z')) {
        return std::nullopt;
      }
      f.Year = *y;
      f.Day = *d;
      f.Month = *mo;
      f.Fraction = *frac;
      return Build(f);
    }
    default:
      return std::nullopt;
  }
}

DateTime FactionInformation::ParseLaunchDate(DateTime serverUtcNow) const {
  if (auto parsed = TryParseLaunchDate(LaunchDate.value_or(""))) return *parsed;
  Logger::Instance().LogError("Unable to parse the launch date \"" + LaunchDate.value_or("") + "\" of faction " +
                              std::to_string(FactionId));
  return serverUtcNow;
}

}  // namespace varnhold
