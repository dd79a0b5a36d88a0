/*
 * Stores small values by key, one file per key in the protected folder, or in a map when no folder
 * is set. Set, Get and Remove all check the key first, since it becomes a file name. A write goes
 * to a temporary file that is then renamed over the entry, so a write that fails midway leaves the
 * old value in place.
 */
#include "engine/platform/protected_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

// Without slashes, and with "." and ".." refused, a key can only name something directly inside
// the folder.
bool ProtectedStorage::IsValidKey(const std::string& key) {
  if (key.empty() || key.size() > 128 || key == "." || key == "..") return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool ProtectedStorage::Set(const std::string& key, const std::string& value, std::string& error) {
  if (!IsValidKey(key)) {
    error = "refused protected-storage key";
    return false;
  }
  if (!_folder) {
    _memory[key] = value;
    return true;
  }
  std::error_code ec;
  fs::create_directories(*_folder, ec);
  if (ec) {
    error = "cannot create the protected folder: " + ec.message();
    return false;
  }
  fs::permissions(*_folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  const fs::path file = *_folder / key;
  fs::path temp = file;
  temp += ".tmp";
  // Clears what an interrupted write may have left; O_EXCL makes the open fail if the file still
  // exists.
  fs::remove(temp, ec);
  // Created owner-only, so the secret is never readable by others, not even for a moment.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    error = "cannot write a protected entry";
    return false;
  }
  std::size_t written = 0;
  while (written < value.size()) {
    // A write may take fewer bytes than offered, so the loop goes on from where it stopped: 4096
    // of 5000 taken leaves 904 for the next round.
    const ssize_t n = ::write(fd, value.data() + written, value.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so the entry's name is not given to content that has yet to reach
  // the disk.
  const bool complete = written == value.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!complete) {
    fs::remove(temp, ec);
    error = "cannot write a protected entry";
    return false;
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    error = "cannot replace a protected entry: " + ec.message();
    return false;
  }
  return true;
}

std::optional<std::string> ProtectedStorage::Get(const std::string& key) const {
  if (!IsValidKey(key)) return std::nullopt;
  if (!_folder) {
    auto it = _memory.find(key);
    if (it == _memory.end()) return std::nullopt;
    return it->second;
  }
  std::ifstream in(*_folder / key, std::ios::binary);
  // A missing entry and one that cannot be opened look the same to the caller.
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

void ProtectedStorage::Remove(const std::string& key) {
  if (!IsValidKey(key)) return;
  _memory.erase(key);
  if (!_folder) return;
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing; the result is ignored.
  fs::remove(*_folder / key, ec);
}

}  // namespace engine
