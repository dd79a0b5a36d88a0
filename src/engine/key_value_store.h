#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Log;

// The device's stored settings: typed entries (int, float, string) by key; reading a key of another
// type gives the default. With a file, Save writes every entry to it atomically (a temporary file, then a
// rename); a file that cannot be read is moved aside, logged, and the store starts empty.
class KeyValueStore {
 public:
  KeyValueStore() = default;
  KeyValueStore(std::filesystem::path file, Log& log);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();

  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetInt(const std::string& key, int value);
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  void SetFloat(const std::string& key, float value);
  std::string GetString(const std::string& key, std::string defaultValue = {}) const;
  void SetString(const std::string& key, std::string value);

  void Save();
  int SaveCount() const;
  // Replaces every entry with those of a settings document; entries that cannot be read are logged and
  // skipped. False (and no entries) when the text is not a settings document at all.
  bool LoadText(std::string_view text);
  // Changed since the last Save.
  bool Dirty() const;
  const std::optional<std::filesystem::path>& File() const { return _file; }

  // The suffix of a file that was moved aside because it could not be read.
  static constexpr const char* kCorruptSuffix = ".corrupt";

 private:
  using Value = std::variant<int, float, std::string>;
  void Load();
  void MoveAside(const std::string& reason);
  // As the public form; error receives why the text was refused.
  bool LoadText(std::string_view text, std::string& error);

  mutable std::mutex _mutex;
  std::map<std::string, Value> _entries;
  std::optional<std::filesystem::path> _file;
  Log* _log = nullptr;
  int _saveCount = 0;
  bool _dirty = false;
};

}  // namespace engine
