/*
 * Opens a sandbox database file with SQLite, remembers which file on the disk it is, and reads and
 * writes the meta table through two prepared statements. Prepare puts each statement in one list,
 * which the destructor finalizes before it closes the connection. Exec, Prepare, Step and GetMeta
 * throw when SQLite reports a failure, while Rollback ignores it so that it can be used while
 * another error is being handled.
 */
#include "sandbox/sandbox_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace varnhold {

SandboxDatabase::SandboxDatabase(const std::filesystem::path& file) : _file(file) {
  // The open below lacks SQLITE_OPEN_CREATE, so SQLite cannot make the file itself with wider
  // permissions. An existing file keeps the ones it has.
  if (!std::filesystem::exists(_file)) {
    const int fd = ::open(_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error(std::string("it cannot be made: ") + std::strerror(errno));
    ::close(fd);
  }
  // A constructor that throws gets no destructor call, so the catch block has to free the
  // statements and the connection itself.
  try {
    if (sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
      throw std::runtime_error(Error());
    struct stat st {};
    if (::stat(_file.c_str(), &st) != 0) throw std::runtime_error(std::strerror(errno));
    _device = st.st_dev;
    _inode = st.st_ino;
    // The accounts and the social records each have a connection to the file: one waits for the other's
    // commit rather than failing.
    sqlite3_busy_timeout(_db, 5000);
    Exec("PRAGMA journal_mode=WAL");
    // Every commit reaches the disk before it returns.
    Exec("PRAGMA synchronous=FULL");
    // The table must exist before the two statements on it can be prepared.
    Exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    _getMeta = Prepare("SELECT value FROM meta WHERE key = ?1");
    _putMeta = Prepare(
        "INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
        "excluded.value");
  } catch (...) {
    for (sqlite3_stmt* s : _statements) sqlite3_finalize(s);
    if (_db) sqlite3_close(_db);
    throw;
  }
}

SandboxDatabase::~SandboxDatabase() {
  // sqlite3_close refuses while statements are unfinalized, so they go first.
  for (sqlite3_stmt* s : _statements) sqlite3_finalize(s);
  if (_db) sqlite3_close(_db);
}

std::string SandboxDatabase::Error() const { return _db ? sqlite3_errmsg(_db) : "out of memory"; }

void SandboxDatabase::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // Copied before the message is freed.
    std::string text = message ? message : Error();
    sqlite3_free(message);
    throw std::runtime_error(text);
  }
}

sqlite3_stmt* SandboxDatabase::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) != SQLITE_OK) throw std::runtime_error(Error());
  _statements.push_back(statement);
  return statement;
}

void SandboxDatabase::Step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  // Reset before the check, so a statement that failed can be used again. A returned row counts as
  // a failure too.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (rc != SQLITE_DONE) throw std::runtime_error(Error());
}

void SandboxDatabase::Rollback() { sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr); }

std::optional<std::string> SandboxDatabase::GetMeta(const std::string& key) {
  sqlite3_bind_text(_getMeta, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::optional<std::string> value;
  const int rc = sqlite3_step(_getMeta);
  // Copied before the reset, which ends the life of the column's text. A missing key leaves
  // nullopt, an empty value gives an empty string.
  if (rc == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(_getMeta, 0));
  sqlite3_reset(_getMeta);
  sqlite3_clear_bindings(_getMeta);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error(Error());
  return value;
}

void SandboxDatabase::PutMeta(const std::string& key, const std::string& value) {
  sqlite3_bind_text(_putMeta, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(_putMeta, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  Step(_putMeta);
}

void SandboxDatabase::CheckStillOpenFile() const {
  struct stat st {};
  // The open connection would go on using a removed file, so the path is looked up afresh.
  if (::stat(_file.c_str(), &st) != 0)
    throw std::runtime_error("the database " + _file.string() + " is gone: " + std::strerror(errno));
  if (st.st_dev != _device || st.st_ino != _inode)
    throw std::runtime_error("the database " + _file.string() + " was replaced while in use");
}

}  // namespace varnhold
