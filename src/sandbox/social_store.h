#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace varnhold {

class SandboxDatabase;

// The social hub's records in an SQLite database (the accounts' own file), one row per record: a
// player's, a guild's, a collection book, the owned skins and the book's lent stacks, each a document
// under its player's or guild's key. A change is queued and returns at once; one writer thread commits
// what has queued up in one transaction (a change's rows always together), so a kill at any moment leaves
// the records as they stood after some change, whole, and closing the store writes every queued change
// first. Thread-safe.
class SocialStore {
 public:
  enum class Table { Players, Guilds, Collections, Skins, Lent };
  struct Row {
    Table In = Table::Players;
    std::string Key;
    // None removes the row.
    std::optional<std::string> Document;
  };
  // Reads the records of an older build's file as rows; throws when the file cannot be read.
  using ImportReader = std::function<std::vector<Row>(const std::filesystem::path&)>;

  // Opens (or makes) the records in the database. The first opening of a database takes the rows of
  // importFile, when that exists, in the transaction that makes the records, and then renames the file
  // with ".imported" after its name so that it is not read again. Throws std::runtime_error naming the
  // database, or the import file when that cannot be read (both are then left as they are). Failures of
  // later writes go to errorSink.
  SocialStore(std::filesystem::path database, std::filesystem::path importFile,
              const ImportReader& readImport, std::function<void(const std::string&)> errorSink);
  ~SocialStore();
  SocialStore(const SocialStore&) = delete;
  SocialStore& operator=(const SocialStore&) = delete;

  static constexpr const char* kImportedSuffix = ".imported";

  // The rows as they stood when the store opened (handed out once), and how many it imported then.
  std::vector<Row> TakeLoadedRows();
  std::optional<std::size_t> Imported() const { return _imported; }

  // Queues one change; its rows are committed together.
  void Write(std::vector<Row> change);
  // Waits until every change queued so far is committed; false when the latest commit failed.
  bool Flush();

  // Test knob: called on the writer's thread at each step of a write ("begin", "row", "commit",
  // "committed"), so that a test may kill the process exactly there.
  void SetWriteStepHook(std::function<void(const char* step)> hook);

 private:
  void WriterLoop();
  void Commit(const std::map<std::pair<Table, std::string>, std::optional<std::string>>& rows,
              const std::function<void(const char*)>& hook);

  std::filesystem::path _file;
  std::function<void(const std::string&)> _errorSink;
  std::unique_ptr<SandboxDatabase> _db;
  struct Statements;
  std::unique_ptr<Statements> _statements;
  std::optional<std::size_t> _imported;
  std::vector<Row> _loaded;
  std::mutex _mutex;
  std::condition_variable _wake;  // the writer: something is queued, or stop
  std::condition_variable _done;  // Flush: a commit ended
  // Each changed row's latest document (none: removed) since the last commit.
  std::map<std::pair<Table, std::string>, std::optional<std::string>> _pending;
  std::uint64_t _queued = 0;
  std::uint64_t _committed = 0;
  std::uint64_t _failed = 0;
  bool _stopping = false;
  std::function<void(const char*)> _stepHook;
  std::thread _writer;
};

}  // namespace varnhold
