/*
 * Holds typed settings in a map and carries them to and from a JSON file. The constructor that
 * takes a file loads it at once; later changes stay in memory, marked by _dirty, until Save writes
 * the whole map out. Save and LoadText must agree on the format: the "entries" object maps a key
 * to an object with a single member that names the type, such as {"int": 3}. Save holds _mutex
 * while it writes to disk, so other threads using the entries wait for it.
 */
#include "engine/key_value_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/data_asset.h"
#include "engine/log.h"

namespace engine {

namespace {
using nlohmann::json;

// Non-finite floats have no JSON number form.
json FloatToJson(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  // A float widens to double exactly, so the cast back in FloatFromJson restores the same value.
  return static_cast<double>(f);
}

bool FloatFromJson(const json& j, float& out) {
  if (j.is_number()) {
    double d = j.get<double>();
    // Tested before the cast, because converting a double beyond the float range is undefined:
    // 1e39 is refused, the limit being about 3.4e38.
    if (std::abs(d) > std::numeric_limits<float>::max()) return false;  // not a float that was saved
    out = static_cast<float>(d);
    return true;
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN")
      out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity")
      out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity")
      out = -std::numeric_limits<float>::infinity();
    else
      return false;
    return true;
  }
  return false;
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    // One write may take only part of the data: if 4 of 10 bytes go out, p moves on by 4 and the
    // loop runs again for the other 6. An interrupted call is repeated; after any other failure
    // errno still holds the cause for Save to report.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file, Log& log) : _file(std::move(file)), _log(&log) {
  Load();
}

bool KeyValueStore::HasKey(const std::string& key) const {
  std::lock_guard lock(_mutex);
  return _entries.count(key) != 0;
}

void KeyValueStore::DeleteKey(const std::string& key) {
  std::lock_guard lock(_mutex);
  // Erasing a key that is not there changes nothing, so the store does not become dirty.
  if (_entries.erase(key)) _dirty = true;
}

void KeyValueStore::DeleteAll() {
  std::lock_guard lock(_mutex);
  if (!_entries.empty()) _dirty = true;
  _entries.clear();
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
  std::lock_guard lock(_mutex);
  auto it = _entries.find(key);
  if (it == _entries.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
  std::lock_guard lock(_mutex);
  // Replaces the old value whatever its type was, so a key has one type at a time.
  _entries[key] = value;
  _dirty = true;
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
  std::lock_guard lock(_mutex);
  auto it = _entries.find(key);
  if (it == _entries.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
  std::lock_guard lock(_mutex);
  _entries[key] = value;
  _dirty = true;
}

std::string KeyValueStore::GetString(const std::string& key, std::string defaultValue) const {
  std::lock_guard lock(_mutex);
  auto it = _entries.find(key);
  if (it == _entries.end()) return defaultValue;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

void KeyValueStore::SetString(const std::string& key, std::string value) {
  std::lock_guard lock(_mutex);
  _entries[key] = std::move(value);
  _dirty = true;
}

int KeyValueStore::SaveCount() const {
  std::lock_guard lock(_mutex);
  return _saveCount;
}

bool KeyValueStore::Dirty() const {
  std::lock_guard lock(_mutex);
  return _dirty;
}

void KeyValueStore::Save() {
  std::lock_guard lock(_mutex);
  // Counts calls, including those that fail or have no file to write.
  ++_saveCount;
  if (!_file) {
    _dirty = false;
    return;
  }
  json entries = json::object();
  for (const auto& [key, value] : _entries) {
    if (const int* i = std::get_if<int>(&value)) {
      entries[key] = {{"int", *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      entries[key] = {{"float", FloatToJson(*f)}};
    } else {
      entries[key] = {{"string", std::get<std::string>(value)}};
    }
  }
  json document = {{"version", 1}, {"entries", std::move(entries)}};
  // Invalid UTF-8 in a stored string is replaced rather than failing the whole save.
  std::string text = document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

  std::error_code ec;
  std::filesystem::create_directories(_file->parent_path(), ec);
  std::filesystem::path temp = *_file;
  temp += ".tmp";
  // The temporary file sits beside the real one, so the rename stays within one directory.
  // Truncation discards what an interrupted save may have left, and a newly created file is
  // readable by its owner only.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (_log) _log->Error("Cannot write stored settings to " + temp.string() + ": " + std::strerror(errno));
    return;
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the real name
  // pointing at an incomplete file.
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  // Read now, because the close below may overwrite errno. A close failure is reported only if
  // nothing failed before it, so the first cause is kept.
  std::string reason = ok ? std::string() : std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    ok = false;
    reason = std::strerror(errno);
  }
  if (ok) {
    std::filesystem::rename(temp, *_file, ec);
    ok = !ec;
    if (ec) reason = ec.message();
  }
  if (!ok) {
    // Logged with _mutex held, so a log sink must not call back into this store. The return skips
    // the reset of _dirty, which leaves the changes marked as unsaved.
    if (_log) _log->Error("Cannot write stored settings to " + _file->string() + ": " + reason);
    std::filesystem::remove(temp, ec);
    return;
  }
  _dirty = false;
}

void KeyValueStore::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(*_file, ec)) return;
  // Refused before it is read into memory, with the limit that the text itself is parsed under.
  const std::uintmax_t size = std::filesystem::file_size(*_file, ec);
  // If the size cannot be determined, loading goes on and the open below decides.
  if (!ec && size > JsonLimits{}.maxBytes) {
    MoveAside("it is too large (" + std::to_string(size) + " bytes)");
    return;
  }
  std::ifstream in(*_file, std::ios::binary);
  if (!in) {
    if (_log) _log->Error("Cannot read stored settings from " + _file->string());
    return;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  in.close();
  std::string error;
  // LoadText locks _mutex itself, and the mutex is not recursive, so Load must not hold it here.
  if (!LoadText(buffer.str(), error)) MoveAside(error);
}

bool KeyValueStore::LoadText(std::string_view text) {
  std::string error;
  return LoadText(text, error);
}

bool KeyValueStore::LoadText(std::string_view text, std::string& error) {
  std::lock_guard lock(_mutex);
  // Cleared before parsing, so a refused text leaves the store empty rather than with its former
  // entries.
  _entries.clear();
  // The same limited reader as the data assets: no deeper nesting and no larger text than they allow.
  std::optional<json> parsed = ParseJsonLimited(text, error);
  if (!parsed) {
    error = "it cannot be read (" + error + ")";
    return false;
  }
  const json& document = *parsed;
  // Set in advance as the reason for both refusals below. It stays set on success too, so callers
  // must go by the return value.
  error = "it is not a settings document";
  if (!document.is_object()) return false;
  auto found = document.find("entries");
  if (found == document.end() || !found->is_object()) return false;
  for (const auto& [key, entry] : found->items()) {
    if (entry.is_object() && entry.size() == 1) {
      if (entry.contains("int") && entry["int"].is_number_integer()) {
        const json& v = entry["int"];
        // The comparison depends on how the number was parsed: 3000000000 is unsigned and exceeds
        // the int maximum, while -3000000000 is signed and falls below the minimum. Once it fits,
        // the signed 64-bit read further down cannot change the value.
        bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                           : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                 v.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (fits) {
          _entries[key] = static_cast<int>(v.get<std::int64_t>());
          continue;
        }
      } else if (entry.contains("float")) {
        float f;
        if (FloatFromJson(entry["float"], f)) {
          _entries[key] = f;
          continue;
        }
      } else if (entry.contains("string") && entry["string"].is_string()) {
        _entries[key] = entry["string"].get<std::string>();
        continue;
      }
    }
    // Reached by whichever form did not continue above, for example {"int": 2.5} or an entry with
    // two members. The entry is not in the map, so the next Save writes the file without it.
    if (_log) _log->Error("Stored setting '" + key + "' has an unreadable value; skipped");
  }
  return true;
}

// Keeps the unreadable file for inspection rather than overwriting it at the next save.
void KeyValueStore::MoveAside(const std::string& reason) {
  std::filesystem::path aside = *_file;
  aside += kCorruptSuffix;
  std::error_code ec;
  // Looks for a free name, because the rename would replace an existing file: first the bare
  // suffix, then ".corrupt.1", ".corrupt.2" and so on.
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = *_file;
    aside += std::string(kCorruptSuffix) + "." + std::to_string(n);
  }
  std::filesystem::rename(*_file, aside, ec);
  if (_log) {
    _log->Error("Stored settings file " + _file->string() + " was moved to " + aside.string() + " because " +
                reason + (ec ? " (the move failed: " + ec.message() + ")" : std::string()) +
                "; starting with empty settings");
  }
  // No lock is taken here: this runs only from Load, inside the constructor, before other threads
  // can have the store.
  _entries.clear();
}

}  // namespace engine
