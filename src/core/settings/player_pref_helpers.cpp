/*
 * Stores a bool as the integer 1 or 0 and a date as text in the engine's settings. The getters ask
 * HasKey first, so a missing entry gives false or no date.
 */
#include "core/settings/player_pref_helpers.h"

#include "engine/engine.h"

namespace varnhold {

void PlayerPrefHelpers::SaveBoolPref(const std::string& prefName, bool value) {
  auto& prefs = engine::Engine::Current().prefs();
  prefs.SetInt(prefName, value ? 1 : 0);
  prefs.Save();
}

bool PlayerPrefHelpers::GetBoolPref(const std::string& prefName) {
  auto& prefs = engine::Engine::Current().prefs();
  if (!prefs.HasKey(prefName)) return false;
  return prefs.GetInt(prefName) != 0;
}

void PlayerPrefHelpers::SaveDateTimePref(const std::string& prefName, const DateTime& value) {
  auto& prefs = engine::Engine::Current().prefs();
  prefs.SetString(prefName, value.ToString());
  prefs.Save();
}

std::optional<DateTime> PlayerPrefHelpers::GetDateTimePref(const std::string& prefName) {
  auto& prefs = engine::Engine::Current().prefs();
  // Only an entry that exists reaches Parse, so a setting never saved is not reported as a
  // malformed date.
  if (!prefs.HasKey(prefName)) return std::nullopt;
  return DateTime::Parse(prefs.GetString(prefName));
}

}  // namespace varnhold
