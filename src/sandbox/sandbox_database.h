#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace varnhold {

// One connection to a sandbox database file (the accounts' and the social records'), used by one thread
// at a time: the file is made owner-only before SQLite opens it (its journal files take the same
// permissions), in WAL mode with every commit on the disk before it returns, and with a key-value table
// "meta" for the stores' marks. Failures throw std::runtime_error with SQLite's reason.
class SandboxDatabase {
 public:
  explicit SandboxDatabase(const std::filesystem::path& file);
  ~SandboxDatabase();
  SandboxDatabase(const SandboxDatabase&) = delete;
  SandboxDatabase& operator=(const SandboxDatabase&) = delete;

  sqlite3* Handle() const { return _db; }
  std::string Error() const;
  void Exec(const char* sql);
  // A statement that lives as long as the database; finalized with it.
  sqlite3_stmt* Prepare(const char* sql);
  // Runs a statement that returns no rows, then resets it for the next use.
  void Step(sqlite3_stmt* statement);
  void Rollback();
  std::optional<std::string> GetMeta(const std::string& key);
  void PutMeta(const std::string& key, const std::string& value);
  // Throws when the file is gone or another file took its place since it was opened: a database removed
  // or replaced under the service takes no more writes.
  void CheckStillOpenFile() const;

 private:
  std::filesystem::path _file;
  sqlite3* _db = nullptr;
  std::vector<sqlite3_stmt*> _statements;
  sqlite3_stmt* _getMeta = nullptr;
  sqlite3_stmt* _putMeta = nullptr;
  dev_t _device = 0;
  ino_t _inode = 0;
};

}  // namespace varnhold
