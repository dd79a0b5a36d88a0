#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

// The platform's protected storage for secrets: one owner-only file per key in an owner-only folder,
// apart from the stored settings. Without a folder the entries live in memory for the run. Keys are
// plain names (letters, digits, '_', '-', '.'); any other key is refused. Main thread.
class ProtectedStorage {
 public:
  ProtectedStorage() = default;
  explicit ProtectedStorage(std::filesystem::path folder) : _folder(std::move(folder)) {}

  // False when the key is refused or the entry could not be written; `error` then says why.
  bool Set(const std::string& key, const std::string& value, std::string& error);
  // None when absent or unreadable.
  std::optional<std::string> Get(const std::string& key) const;
  void Remove(const std::string& key);
  bool Has(const std::string& key) const { return Get(key).has_value(); }

  static bool IsValidKey(const std::string& key);
  const std::optional<std::filesystem::path>& Folder() const { return _folder; }

 private:
  std::optional<std::filesystem::path> _folder;
  std::map<std::string, std::string> _memory;
};

}  // namespace engine
