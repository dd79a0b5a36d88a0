/*
 * Keeps the social records in SQLite behind a queue that one thread empties. The constructor does
 * all its database work on the caller's thread: it makes the tables, imports an old file once and
 * loads every row. It starts the writer last, and from then on only that thread uses the
 * connection and its statements. Write merges changes into _pending, WriterLoop takes the whole
 * map and hands it to Commit, and Flush waits on the counters. The mutex guards the queue, the
 * counters, the stop mark and the hook, and is released while a commit runs.
 */
#include "sandbox/social_store.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <stdexcept>

#include "sandbox/sandbox_database.h"

namespace varnhold {

namespace {

// The order must be that of the Table enum: statements are stored by position in this array but
// looked up by the enum's value. A new table needs an entry here and a name in TableName.
constexpr std::array<SocialStore::Table, 5> kTables{SocialStore::Table::Players, SocialStore::Table::Guilds,
                                                    SocialStore::Table::Collections,
                                                    SocialStore::Table::Skins, SocialStore::Table::Lent};

const char* TableName(SocialStore::Table table) {
  switch (table) {
    case SocialStore::Table::Players:
      return "social_players";
    case SocialStore::Table::Guilds:
      return "social_guilds";
    case SocialStore::Table::Collections:
      return "social_collections";
    case SocialStore::Table::Skins:
      return "social_skins";
    case SocialStore::Table::Lent:
      return "social_lent";
  }
  return "social_players";
}

// The marks of the records in the database's meta table: made (and so imported, when there was a file),
// and an import whose file still waits to be renamed.
constexpr const char* kSchemaKey = "social_schema";
constexpr const char* kImportedKey = "social_imported";
constexpr const char* kRenamePendingKey = "social_import_rename_pending";

}  // namespace

// Per table: its upsert, removal and listing.
struct SocialStore::Statements {
  std::array<sqlite3_stmt*, kTables.size()> Upsert{};
  std::array<sqlite3_stmt*, kTables.size()> Remove{};
  std::array<sqlite3_stmt*, kTables.size()> List{};
};

SocialStore::SocialStore(std::filesystem::path database, std::filesystem::path importFile,
                         const ImportReader& readImport, std::function<void(const std::string&)> errorSink)
    : _file(std::move(database)), _errorSink(std::move(errorSink)) {
  if (!_errorSink) _errorSink = [](const std::string&) {};
  // A type of its own, so that the handlers below can pass on the message that names the import
  // file instead of wrapping it in the one that names the database.
  struct ImportError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  try {
    _db = std::make_unique<SandboxDatabase>(_file);
    _statements = std::make_unique<Statements>();
    SandboxDatabase& db = *_db;
    // Tables, imported rows and marks all go into this one transaction. IMMEDIATE takes SQLite's
    // write lock at the start rather than at the first write.
    db.Exec("BEGIN IMMEDIATE");
    for (std::size_t i = 0; i < kTables.size(); ++i) {
      const std::string name = TableName(kTables[i]);
      db.Exec(("CREATE TABLE IF NOT EXISTS " + name + " (key TEXT PRIMARY KEY, data TEXT NOT NULL)").c_str());
      // Prepared only after the table exists, since SQLite resolves table names when it compiles a
      // statement.
      _statements->Upsert[i] = db.Prepare(("INSERT INTO " + name +
                                           " (key, data) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET"
                                           " data = excluded.data")
                                              .c_str());
      _statements->Remove[i] = db.Prepare(("DELETE FROM " + name + " WHERE key = ?1").c_str());
      _statements->List[i] = db.Prepare(("SELECT key, data FROM " + name + " ORDER BY key").c_str());
    }
    const bool made = db.GetMeta(kSchemaKey).has_value();
    if (!made) {
      // The old file's records go in with the transaction that makes them: a kill during the import leaves
      // a database that imports again at the next start.
      if (!importFile.empty() && std::filesystem::exists(importFile)) {
        std::vector<Row> rows;
        try {
          rows = readImport(importFile);
        } catch (const std::exception& e) {
          // Undoes the new tables as well, and the schema mark has not been written yet, so the
          // next opening tries the import again.
          db.Rollback();
          throw ImportError("the social records file " + importFile.string() +
                            " cannot be read (left as it is): " + e.what());
        }
        for (const Row& row : rows) {
          if (!row.Document) continue;
          sqlite3_stmt* upsert = _statements->Upsert[static_cast<std::size_t>(row.In)];
          sqlite3_bind_text(upsert, 1, row.Key.c_str(), static_cast<int>(row.Key.size()), SQLITE_TRANSIENT);
          sqlite3_bind_text(upsert, 2, row.Document->c_str(), static_cast<int>(row.Document->size()),
                            SQLITE_TRANSIENT);
          db.Step(upsert);
        }
        // 0 for a file without rows; it stays without a value when this opening imported nothing.
        _imported = rows.size();
        db.PutMeta(kImportedKey, importFile.string());
        db.PutMeta(kRenamePendingKey, "1");
      }
      db.PutMeta(kSchemaKey, "1");
    }
    db.Exec("COMMIT");
    // Moved in: the file is renamed so that nothing reads it again (also after a kill before the rename).
    if (db.GetMeta(kRenamePendingKey) == "1") {
      // The file may already be gone, when a kill came after the rename but before the mark was
      // cleared. The error code then stays clear and only the mark is updated.
      std::error_code error;
      if (!importFile.empty() && std::filesystem::exists(importFile))
        std::filesystem::rename(importFile, importFile.string() + kImportedSuffix, error);
      if (error) {
        // The mark stays "1", so the next opening tries the rename again without importing the
        // rows a second time.
        _errorSink("the social records file " + importFile.string() +
                   " is in the database but cannot be renamed: " + error.message());
      } else {
        db.Exec("BEGIN IMMEDIATE");
        db.PutMeta(kRenamePendingKey, "0");
        db.Exec("COMMIT");
      }
    }
    // Read after the import has been committed, so imported rows are part of the result. The
    // column texts last only until the next step, hence the copies.
    for (std::size_t i = 0; i < kTables.size(); ++i) {
      sqlite3_stmt* list = _statements->List[i];
      int rc;
      while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(list, 0));
        const char* data = reinterpret_cast<const char*>(sqlite3_column_text(list, 1));
        _loaded.push_back({kTables[i], key ? key : "", std::string(data ? data : "")});
      }
      sqlite3_reset(list);
      if (rc != SQLITE_DONE) throw std::runtime_error(db.Error());
    }
  } catch (const ImportError&) {
    _db.reset();
    throw;
  } catch (const std::exception& e) {
    _db.reset();
    throw std::runtime_error("the social records in " + _file.string() +
                             " cannot be read (left as they are): " + e.what());
  }
  // Started last: nothing above needs the lock, and a constructor that throws leaves no running
  // thread behind.
  _writer = std::thread([this] { WriterLoop(); });
}

SocialStore::~SocialStore() {
  {
    // Set under the lock, so the writer cannot miss the wake-up between testing its condition and
    // going to sleep.
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  if (_writer.joinable()) _writer.join();
}

std::vector<SocialStore::Row> SocialStore::TakeLoadedRows() { return std::move(_loaded); }

void SocialStore::SetWriteStepHook(std::function<void(const char*)> hook) {
  std::lock_guard lock(_mutex);
  _stepHook = std::move(hook);
}

void SocialStore::Write(std::vector<Row> change) {
  if (change.empty()) return;
  {
    std::lock_guard lock(_mutex);
    // A later document for the same row replaces the waiting one, so only the newest is written.
    // _queued counts changes, not rows.
    for (Row& row : change) _pending[{row.In, std::move(row.Key)}] = std::move(row.Document);
    ++_queued;
  }
  _wake.notify_all();
}

// With _queued at 5 and _committed at 3, this waits until a commit covering change 5 ends: success
// sets _committed to 5 and gives true, failure sets _failed to 5 and gives false.
bool SocialStore::Flush() {
  std::unique_lock lock(_mutex);
  const std::uint64_t upTo = _queued;
  _wake.notify_all();
  _done.wait(lock, [&] { return _committed >= upTo || _failed >= upTo; });
  return _committed >= upTo;
}

void SocialStore::Commit(const std::map<std::pair<Table, std::string>, std::optional<std::string>>& rows,
                         const std::function<void(const char*)>& hook) {
  auto step = [&](const char* name) {
    if (hook) hook(name);
  };
  SandboxDatabase& db = *_db;
  // This check and the BEGIN stand outside the try, because there is no transaction to roll back
  // yet.
  db.CheckStillOpenFile();
  step("begin");
  db.Exec("BEGIN IMMEDIATE");
  try {
    for (const auto& [key, document] : rows) {
      const auto table = static_cast<std::size_t>(key.first);
      const std::string& name = key.second;
      if (document) {
        sqlite3_stmt* upsert = _statements->Upsert[table];
        sqlite3_bind_text(upsert, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(upsert, 2, document->c_str(), static_cast<int>(document->size()), SQLITE_TRANSIENT);
        db.Step(upsert);
      } else {
        sqlite3_stmt* remove = _statements->Remove[table];
        sqlite3_bind_text(remove, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        db.Step(remove);
      }
      step("row");
    }
    // The hook runs before COMMIT here and after it for "committed", so a test can stop on either
    // side of it.
    step("commit");
    db.Exec("COMMIT");
  } catch (...) {
    db.Rollback();
    throw;
  }
  step("committed");
}

void SocialStore::WriterLoop() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [&] { return _stopping || !_pending.empty(); });
    // Stopping alone does not end the loop; it returns here only once nothing is pending.
    if (_pending.empty()) {
      if (_stopping) return;
      continue;
    }
    // The batch, its change number and the hook are taken under one lock, so upTo covers exactly
    // the changes in the batch or in earlier ones. Writes during the commit go into the emptied
    // map.
    auto batch = std::move(_pending);
    _pending.clear();
    const std::uint64_t upTo = _queued;
    const auto hook = _stepHook;
    lock.unlock();
    std::string error;
    try {
      Commit(batch, hook);
    } catch (const std::exception& e) {
      error = std::string(e.what()) + " (" + _file.string() + ")";
    }
    lock.lock();
    if (error.empty()) {
      _committed = upTo;
    } else {
      // Kept for the next attempt, unless a newer change of the same row is queued in its place.
      for (auto& [key, document] : batch) _pending.try_emplace(key, std::move(document));
      // Wakes waiting Flush calls with false although the rows stay queued; a later successful
      // commit raises _committed past this number.
      _failed = upTo;
    }
    _done.notify_all();
    if (error.empty()) continue;
    lock.unlock();
    _errorSink("social changes are not stored yet: " + error);
    lock.lock();
    // A failure while stopping is final, so that the destructor's join ends even when the database
    // cannot be written.
    if (_stopping) {
      const std::size_t lost = _pending.size();
      lock.unlock();
      _errorSink(std::to_string(lost) + " changed social records are lost at shutdown");
      lock.lock();
      // Covers every queued change, so no Flush is left waiting for a writer that has gone.
      _failed = _queued;
      _done.notify_all();
      return;
    }
    // Tried again with the next change, or after a while.
    _wake.wait_for(lock, std::chrono::seconds(1), [&] { return _stopping || _queued > upTo; });
  }
}

}  // namespace varnhold
