/*
 * Keeps every account in memory behind one mutex and in an SQLite table with one JSON document per
 * row. Lookups return copies from memory. A change hands a separate copy to Put, which replaces
 * the account and refreshes the indexes by login, token and character name, then calls Queue,
 * which numbers the change. One writer thread gathers the pending accounts into a single
 * transaction and publishes the highest number committed or failed; durable changes wait for that
 * number, batched ones return at once. Open loads the table, first importing a JSON file if the
 * database is new, before the writer starts.
 */
#include "sandbox/account_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>
#include <stdexcept>

#include "protocol/client/general_serializer.h"
#include "sandbox/log_line.h"
#include "sandbox/sandbox_crypto.h"
#include "sandbox/sandbox_json.h"
#include "shared/characters/character_data.h"
#include "shared/text/text_utils.h"

namespace varnhold {

using nlohmann::json;

namespace {

// Skin, augment and sockets are written only when the slot has them, so a missing key reads back
// as "none". An empty socket list is still written as an empty array and stays distinct from no
// sockets.
json SlotJson(const InventorySlot& slot) {
  json j = {{"itemId", slot.ItemId},
            {"count", slot.ItemCount},
            {"slotId", slot.SlotId},
            {"durability", slot.Durability},
            {"failedEnhanceCount", slot.FailedEnhanceCount}};
  if (slot.Skin) j["skin"] = slot.Skin->ItemId;
  if (slot.Augment) j["augment"] = slot.Augment->ItemId;
  if (slot.Sockets) {
    json sockets = json::array();
    for (const SocketSlot& s : *slot.Sockets) sockets.push_back(s.ItemId);
    j["sockets"] = sockets;
  }
  return j;
}

// Counterpart of SlotJson. Item id and count are read with at(), which throws when they are
// missing, and that fails the whole account; the other numbers fall back to 0.
InventorySlot SlotFromJson(const json& j) {
  InventorySlot slot;
  slot.ItemId = WholeNumber<std::int32_t>(j.at("itemId"));
  slot.ItemCount = WholeNumber<std::int32_t>(j.at("count"));
  slot.SlotId = WholeNumberOr<std::int16_t>(j, "slotId", 0);
  slot.Durability = WholeNumberOr<std::int32_t>(j, "durability", 0);
  slot.FailedEnhanceCount = WholeNumberOr<std::int32_t>(j, "failedEnhanceCount", 0);
  if (j.contains("skin")) slot.Skin = SkinSlot{WholeNumber<std::int32_t>(j.at("skin"))};
  if (j.contains("augment")) slot.Augment = SkinSlot{WholeNumber<std::int32_t>(j.at("augment"))};
  if (j.contains("sockets")) {
    // The list is made before the loop so that an empty array gives a present but empty list.
    slot.Sockets.emplace();
    for (const json& s : j.at("sockets")) slot.Sockets->push_back(SocketSlot{WholeNumber<std::int32_t>(s)});
  }
  return slot;
}

// Must stay in step with AccountFromJson: rows are rewritten whole from memory, so a key that is
// not read back there is lost at the account's next write. Enums are stored as their numbers and
// dates as ticks, so renumbering an enum changes the meaning of rows already stored.
json AccountJson(const SandboxAccount& a) {
  json bound = json::array();
  for (const SandboxBoundLogin& b : a.BoundLogins) {
    bound.push_back({{"type", static_cast<int>(b.Type)}, {"identifier", b.Identifier}, {"email", b.Email}});
  }
  json j = {{"id", a.AccountId},
            {"boundLogins", bound},
            {"logins", a.Logins},
            {"factionId", a.FactionId},
            {"hasCharacter", a.HasCharacter},
            {"playerGuid", a.PlayerGuid.ToString()},
            {"characterName", a.CharacterName},
            {"characterBody", a.CharacterBody},
            {"equipmentBodies", a.EquipmentBodies},
            {"taskBodies", a.TaskBodies},
            {"experience", a.Experience},
            {"accessTokenDigest", a.AccessTokenDigest}};
  json skills = json::array();
  for (const Skill& s : a.Skills) skills.push_back({{"type", static_cast<int>(s.SkillType)}, {"xp", s.TotalXp}});
  j["skills"] = skills;
  json bag = json::array();
  for (const InventorySlot& slot : a.Bag) bag.push_back(SlotJson(slot));
  j["bag"] = bag;
  json bank = json::array();
  for (const InventorySlot& slot : a.Bank) bank.push_back(SlotJson(slot));
  j["bank"] = bank;
  j["starterBagDue"] = a.StarterBagDue;
  json quests = json::array();
  for (const SandboxQuestRecord& q : a.Quests) {
    json kills = json::array();
    // Guid keys go in as text inside an array of node and counts pairs; AccountFromJson rebuilds
    // the map from them.
    for (const auto& [node, counts] : q.Kills) kills.push_back({{"node", node.ToString()}, {"counts", counts}});
    quests.push_back({{"id", q.QuestId},
                      {"node", q.CurrentProgress.ToString()},
                      {"complete", q.Complete},
                      {"start", q.StartDate.Ticks()},
                      {"finish", q.FinishDate.Ticks()},
                      {"kills", kills}});
    // Left out when empty; the reader turns a missing value back into the empty Guid.
    if (q.Ran != Guid()) quests.back()["ran"] = q.Ran.ToString();
  }
  j["quests"] = quests;
  json tasks = json::array();
  for (const PlayerTaskQuest& t : a.TaskQuests) {
    tasks.push_back({{"slot", static_cast<int>(t.SlotType)},
                     {"task", t.ServerId},
                     {"target", t.TargetServerId},
                     {"start", t.StartTime.Ticks()},
                     {"daily", t.IsDaily},
                     {"progress", t.Progress}});
  }
  j["taskQuests"] = tasks;
  if (a.CombatSettings) {
    j["combat"] = {{"style", static_cast<int>(a.CombatSettings->CombatStyle)},
                   {"skills", a.CombatSettings->WeaponClassSelectedSkills},
                   {"helmet", a.CombatSettings->ShowHelmet}};
  }
  if (a.TileMapId) j["tile"] = {{"map", *a.TileMapId}, {"x", a.Tile.X}, {"z", a.Tile.Z}};
  return j;
}

// Only the id is required at the top level. Other missing keys take defaults, so rows written
// before a field existed still load, while a malformed bag or bank slot throws and makes the
// account count as damaged.
SandboxAccount AccountFromJson(const json& a) {
  SandboxAccount account;
  account.AccountId = WholeNumber<std::int32_t>(a.at("id"));
  account.Logins = a.value("logins", std::vector<std::string>{});
  account.FactionId = WholeNumberOr<std::int32_t>(a, "factionId", 0);
  account.HasCharacter = a.value("hasCharacter", false);
  // Text that is no Guid becomes the empty Guid instead of failing the account.
  account.PlayerGuid = Guid::TryParse(a.value("playerGuid", std::string())).value_or(Guid());
  account.CharacterName = a.value("characterName", std::string());
  account.CharacterBody = a.value("characterBody", std::string());
  account.EquipmentBodies = a.value("equipmentBodies", std::vector<std::string>{});
  account.TaskBodies = a.value("taskBodies", std::vector<std::string>{});
  account.Experience = WholeNumberOr<std::int64_t>(a, "experience", 0);
  account.AccessTokenDigest = a.value("accessTokenDigest", std::string());
  if (a.contains("tile")) {
    const json& tile = a.at("tile");
    account.TileMapId = WholeNumber<std::int32_t>(tile.at("map"));
    account.Tile = {WholeNumber<std::int32_t>(tile.at("x")), WholeNumber<std::int32_t>(tile.at("z"))};
  }
  for (const json& s : a.value("skills", json::array())) {
    account.Skills.emplace_back(static_cast<SkillType>(WholeNumber<std::int32_t>(s.at("type"))),
                                WholeNumber<std::int64_t>(s.at("xp")));
  }
  for (const json& slot : a.value("bag", json::array())) account.Bag.push_back(SlotFromJson(slot));
  for (const json& slot : a.value("bank", json::array())) account.Bank.push_back(SlotFromJson(slot));
  account.StarterBagDue = a.value("starterBagDue", false);
  for (const json& q : a.value("quests", json::array())) {
    // A quest entry that cannot be read is left out; the rest of the account stands.
    if (!q.is_object() || !q.contains("id") || !q.at("id").is_string()) continue;
    SandboxQuestRecord record;
    record.QuestId = q.at("id").get<std::string>();
    record.CurrentProgress = Guid::TryParse(q.value("node", std::string())).value_or(Guid());
    record.Complete = q.value("complete", false);
    // Only ticks are stored, so the UTC kind has to be given again here.
    record.StartDate = DateTime(WholeNumberOr<std::int64_t>(q, "start", 0), DateTimeKind::Utc);
    record.FinishDate = DateTime(WholeNumberOr<std::int64_t>(q, "finish", 0), DateTimeKind::Utc);
    record.Ran = Guid::TryParse(q.value("ran", std::string())).value_or(Guid());
    for (const json& k : q.value("kills", json::array())) {
      auto node = Guid::TryParse(k.value("node", std::string()));
      // A kill entry without a readable node has no key to be filed under, so it alone is skipped
      // and the quest is kept.
      if (!node) continue;
      std::vector<std::int32_t> counts;
      for (const json& c : k.value("counts", json::array())) counts.push_back(WholeNumber<std::int32_t>(c));
      record.Kills[*node] = std::move(counts);
    }
    account.Quests.push_back(std::move(record));
  }
  for (const json& t : a.value("taskQuests", json::array())) {
    // A task entry that cannot be read is left out; the rest of the account stands.
    if (!t.is_object() || !t.contains("slot") || !t.contains("task")) continue;
    PlayerTaskQuest task;
    // An exception from any field skips this task before it is added, so no half-read task reaches
    // the account.
    try {
      task.SlotType = static_cast<PlayerTaskQuestSlotType>(WholeNumber<std::int32_t>(t.at("slot")));
      task.ServerId = WholeNumber<std::int32_t>(t.at("task"));
      task.TargetServerId = WholeNumberOr<std::int32_t>(t, "target", 0);
      task.StartTime = DateTime(WholeNumberOr<std::int64_t>(t, "start", 0), DateTimeKind::Utc);
      task.IsDaily = t.contains("daily") && t.at("daily").is_boolean() && t.at("daily").get<bool>();
      task.Progress = WholeNumberOr<std::int32_t>(t, "progress", 0);
    } catch (const std::exception&) {
      continue;
    }
    account.TaskQuests.push_back(task);
  }
  if (a.contains("combat")) {
    const json& combat = a.at("combat");
    CombatSettings settings;
    settings.CombatStyle = static_cast<CombatStyleType>(WholeNumberOr<std::int32_t>(combat, "style", 0));
    settings.WeaponClassSelectedSkills = WholeNumberOr<std::int32_t>(combat, "skills", 0);
    settings.ShowHelmet = combat.value("helmet", false);
    account.CombatSettings = settings;
  }
  for (const json& b : a.value("boundLogins", json::array())) {
    SandboxBoundLogin login;
    login.Type = static_cast<AuthType>(WholeNumberOr<std::int32_t>(b, "type", 1));
    login.Identifier = b.value("identifier", std::string());
    login.Email = b.value("email", std::string());
    account.BoundLogins.push_back(std::move(login));
  }
  return account;
}

// The accounts of an older build's JSON file; a damaged one throws.
std::vector<SandboxAccount> ReadImportFile(const std::filesystem::path& file) {
  const json doc = json::parse(SandboxCrypto::ReadFile(file));
  std::vector<SandboxAccount> accounts;
  // Rows are written with an upsert, so without this check a second account of the same id would
  // silently replace the first during the import.
  std::set<std::int32_t> ids;
  for (const json& a : doc.at("accounts")) {
    accounts.push_back(AccountFromJson(a));
    if (!ids.insert(accounts.back().AccountId).second)
      throw std::runtime_error("the account id " + std::to_string(accounts.back().AccountId) + " is there twice");
  }
  return accounts;
}

}  // namespace

// One connection, used by the constructor and then by the writer thread alone.
struct AccountStore::Database {
  // Statement handles belong to this connection. Upsert, Remove and Meta are prepared once in Open
  // and reused for every batch.
  sqlite3* Db = nullptr;
  sqlite3_stmt* Upsert = nullptr;
  sqlite3_stmt* Remove = nullptr;
  sqlite3_stmt* Meta = nullptr;
  // The file as it was opened: a database removed or replaced under the service takes no more writes.
  dev_t Device = 0;
  // Device and inode together identify the file, whatever its path points to later; the writer
  // compares both before each transaction.
  ino_t Inode = 0;

  // Statements go before the connection, because sqlite3_close refuses to close while one is still
  // open. Finalizing a null statement does nothing, so this also suits an Open that failed
  // halfway.
  ~Database() {
    for (sqlite3_stmt* s : {Upsert, Remove, Meta}) sqlite3_finalize(s);
    if (Db) sqlite3_close(Db);
  }

  std::string Error() const { return Db ? sqlite3_errmsg(Db) : "out of memory"; }

  void Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(Db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      // The text is copied before the message is freed, since SQLite allocated it and the
      // exception outlives it.
      std::string text = message ? message : Error();
      sqlite3_free(message);
      throw std::runtime_error(text);
    }
  }

  // The caller owns the statement and must finalize it, on its error paths as well.
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(Db, sql, -1, &statement, nullptr) != SQLITE_OK) throw std::runtime_error(Error());
    return statement;
  }

  // For statements that return no rows. Reset and clearing come before the check, so that a failed
  // statement can be bound and run again by the next attempt.
  void Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) throw std::runtime_error(Error());
  }

  // The flag and name columns repeat values that are also in the JSON. Open rebuilds accounts from
  // the id and data columns alone, so changing only the other two columns has no effect on a
  // loaded account.
  void PutRow(const SandboxAccount& a) {
    const std::string data = AccountJson(a).dump();
    sqlite3_bind_int(Upsert, 1, a.AccountId);
    sqlite3_bind_int(Upsert, 2, a.HasCharacter ? 1 : 0);
    sqlite3_bind_text(Upsert, 3, a.CharacterName.c_str(), static_cast<int>(a.CharacterName.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(Upsert, 4, data.c_str(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    Step(Upsert);
  }

  void PutMeta(const char* key, const std::string& value) {
    sqlite3_bind_text(Meta, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_text(Meta, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    Step(Meta);
  }

  std::optional<std::string> GetMeta(const char* key) {
    sqlite3_stmt* q = Prepare("SELECT value FROM meta WHERE key = ?1");
    sqlite3_bind_text(q, 1, key, -1, SQLITE_STATIC);
    std::optional<std::string> value;
    // The column text belongs to the statement and is gone after finalize, so it is copied into
    // the string first. No row leaves the result empty, which is how Open recognises a new
    // database.
    if (sqlite3_step(q) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
    return value;
  }
};

// Open runs before the thread exists, so it can use the connection and the maps without the mutex,
// and an exception from it leaves no thread to join.
AccountStore::AccountStore(std::filesystem::path database, std::filesystem::path importFile,
                           std::function<void(const std::string&)> errorSink)
    : _file(std::move(database)), _errorSink(std::move(errorSink)) {
  Open(importFile);
  _writer = std::thread([this] { WriterLoop(); });
}

// The flag is set under the mutex so that the writer cannot miss it between testing its condition
// and going to sleep. The join then waits while the writer makes its last attempt at whatever is
// pending.
AccountStore::~AccountStore() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  if (_writer.joinable()) _writer.join();
}

// The type number in front keeps the same credential under two types apart and lets logins be
// selected by type without knowing the credential. The colon matters for that: the prefix "1:"
// does not match a key that starts with "10:".
std::string AccountStore::LoginKey(AuthType type, const std::string& credential) {
  return std::to_string(static_cast<int>(type)) + ":" + SandboxCrypto::Sha256Hex(credential);
}

// Changes only the object passed in; the caller still has to store it. The bag is emptied and
// marked as due, while the bank and the quests stay as they were.
void AccountStore::GiveCharacter(SandboxAccount& account, const std::string& name) {
  account.HasCharacter = true;
  account.PlayerGuid = Guid::NewGuid();
  account.CharacterName = name;
  account.Bag.clear();
  account.StarterBagDue = true;
  CharacterData character;
  // The body carries the same Guid and name as the account's own fields, so both have to be
  // changed together.
  character.PlayerGuid = account.PlayerGuid;
  character.Name = name;
  account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(character));
}

void AccountStore::Open(const std::filesystem::path& importFile) {
  if (!importFile.empty()) SandboxCrypto::RemoveStaleTemporaries(importFile);
  const std::string where = "the accounts database " + _file.string();
  // Made owner-only before SQLite opens it: its journal files take the same permissions.
  if (!std::filesystem::exists(_file)) {
    const int fd = ::open(_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error(where + " cannot be made: " + std::strerror(errno));
    ::close(fd);
  }
  _db = std::make_unique<Database>();
  // The old file could not be read: named as that file, not as the database.
  struct ImportError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  try {
    // Without the create flag a file that vanished since the check above is an error, not a new
    // file with default permissions. SQLite's own locking is off, which requires that no two
    // threads use this connection at the same time.
    if (sqlite3_open_v2(_file.c_str(), &_db->Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      throw std::runtime_error(_db->Error());
    struct stat st {};
    if (::stat(_file.c_str(), &st) != 0) throw std::runtime_error(std::strerror(errno));
    _db->Device = st.st_dev;
    _db->Inode = st.st_ino;
    // Waits up to five seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(_db->Db, 5000);
    _db->Exec("PRAGMA journal_mode=WAL");
    // Every commit reaches the disk before it returns.
    _db->Exec("PRAGMA synchronous=FULL");
    // Takes the write lock before looking at the schema, so two processes starting on the same new
    // database cannot both decide to import.
    _db->Exec("BEGIN IMMEDIATE");
    _db->Exec(
        "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY, has_character INTEGER NOT NULL,"
        " character_name TEXT NOT NULL, data TEXT NOT NULL)");
    // Prepared only now because SQLite compiles a statement against existing tables.
    _db->Upsert = _db->Prepare(
        "INSERT INTO accounts (id, has_character, character_name, data) VALUES (?1, ?2, ?3, ?4)"
        " ON CONFLICT(id) DO UPDATE SET has_character = excluded.has_character,"
        " character_name = excluded.character_name, data = excluded.data");
    _db->Remove = _db->Prepare("DELETE FROM accounts WHERE id = ?1");
    _db->Meta = _db->Prepare(
        "INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    // A new database takes the old file's accounts in the same transaction that makes it: a kill during
    // the import leaves a database that imports again at the next start.
    if (!_db->GetMeta("schema")) {
      std::vector<SandboxAccount> imported;
      if (!importFile.empty() && std::filesystem::exists(importFile)) {
        try {
          imported = ReadImportFile(importFile);
        } catch (const std::exception& e) {
          throw ImportError("the accounts file " + importFile.string() + " cannot be read (left as it is): " +
                            e.what());
        }
        _imported = imported.size();
      }
      // Rows go in before the schema mark, all inside the open transaction. The accounts reach
      // memory through the load below, the same way as at any other start.
      for (const SandboxAccount& a : imported) _db->PutRow(a);
      _db->PutMeta("schema", "1");
      if (_imported) _db->PutMeta("imported", importFile.string());
    }
    _db->Exec("COMMIT");
    // The stored counter keeps ids of deleted accounts from being given out again. With accounts
    // up to 7 the counter is 8; if 7 is deleted, the remaining rows alone would give 7 once more,
    // but the stored 8 wins.
    if (auto next = _db->GetMeta("next_id")) _nextId = std::max(_nextId, std::stoi(*next));
    // The order decides who is found by a login that two accounts hold: Put keeps the first entry,
    // so the lowest id gets it.
    sqlite3_stmt* rows = _db->Prepare("SELECT id, data FROM accounts ORDER BY id");
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
      const std::int32_t id = sqlite3_column_int(rows, 0);
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
      try {
        SandboxAccount account = AccountFromJson(json::parse(text ? text : ""));
        // The id is held twice, as the row's key and inside the JSON. A mismatch stops the start,
        // since the account would otherwise be filed under one id and written back under another.
        if (account.AccountId != id) throw std::runtime_error("it names the id " + std::to_string(account.AccountId));
        Put(id, &account);
        _nextId = std::max(_nextId, id + 1);
      } catch (const std::exception& e) {
        // The statement must be finalized before the exception leaves, or the connection could not
        // be closed by the reset below.
        sqlite3_finalize(rows);
        throw std::runtime_error("the account " + std::to_string(id) + " is damaged: " + e.what());
      }
    }
    sqlite3_finalize(rows);
    if (rc != SQLITE_DONE) throw std::runtime_error(_db->Error());
  } catch (const ImportError&) {
    // Closing the connection drops an uncommitted transaction, so a failed import leaves no tables
    // behind and the next start tries again. This handler has to stand before the general one,
    // which would blame the database for the import file's error.
    _db.reset();
    throw;
  } catch (const std::exception& e) {
    _db.reset();
    throw std::runtime_error(where + " cannot be read (left as it is): " + e.what());
  }
}

// The writer thread calls the hook without the mutex at "begin", after each "row", before "commit"
// and after "committed". An exception it throws before the commit rolls the batch back like a
// database error.
void AccountStore::SetWriteStepHook(std::function<void(const char*)> hook) {
  std::lock_guard lock(_mutex);
  _stepHook = std::move(hook);
}

void AccountStore::ReportError(const std::string& line) const {
  if (_errorSink) {
    _errorSink(line);
  } else {
    WriteLogLine(std::cerr, "[account store] error: ", line);
  }
}

// The caller holds the mutex, except during Open. Index entries of the stored account are removed
// first, then those of the new one added, so the new state must come in a separate object: editing
// the stored account in place would lose the old logins and leave stale entries. Null deletes the
// account.
void AccountStore::Put(std::int32_t accountId, const SandboxAccount* account) {
  auto it = _accounts.find(accountId);
  if (it != _accounts.end()) {
    const SandboxAccount& old = it->second;
    for (const std::string& login : old.Logins) {
      // An entry is erased only if it points to this account, so a login shared with another
      // account stays findable through that one.
      auto held = _byLogin.find(login);
      if (held != _byLogin.end() && held->second == accountId) _byLogin.erase(held);
    }
    if (!old.AccessTokenDigest.empty()) {
      auto held = _byToken.find(old.AccessTokenDigest);
      if (held != _byToken.end() && held->second == accountId) _byToken.erase(held);
    }
    if (old.HasCharacter) {
      auto name = _characterNames.find(ToLowerInvariant(old.CharacterName));
      // Names are counted, not just listed. With "Ana" and "ana" on two accounts the count is 2,
      // and removing one leaves the name taken.
      if (name != _characterNames.end() && --name->second <= 0) _characterNames.erase(name);
    }
    if (!account) {
      _accounts.erase(it);
      return;
    }
    it->second = *account;
  } else {
    if (!account) return;
    it = _accounts.emplace(accountId, *account).first;
  }
  const SandboxAccount& now = it->second;
  // A login two accounts hold (an older file may have them) finds the first.
  for (const std::string& login : now.Logins) _byLogin.try_emplace(login, accountId);
  // Unlike a login, a token digest goes to the account that was stored last.
  if (!now.AccessTokenDigest.empty()) _byToken[now.AccessTokenDigest] = accountId;
  if (now.HasCharacter) ++_characterNames[ToLowerInvariant(now.CharacterName)];
}

// The caller holds the mutex. The pointer leads into the live map, so it must not be used after
// the mutex is released, and changes go through a copy and Put.
SandboxAccount* AccountStore::Find(std::int32_t accountId) {
  auto it = _accounts.find(accountId);
  return it == _accounts.end() ? nullptr : &it->second;
}

// Called with the mutex held, after Put. Waiting releases the mutex, so other changes may happen
// before this returns, and references into the map must not be kept across it.
void AccountStore::Queue(std::unique_lock<std::mutex>& lock, std::int32_t accountId, StoreWrite write) {
  // Only the account's existence is noted; its content is read when the writer builds the batch.
  // Ten changes to account 7 before the writer wakes therefore become one row, and all ten numbers
  // are settled by one commit.
  _pending[accountId] = _accounts.count(accountId) > 0;
  const std::uint64_t mine = ++_queued;
  _wake.notify_all();
  if (write == StoreWrite::Batched) {
    // Set after the wake-up but still under the mutex, so the writer sees it together with the
    // pending account.
    _batchedPending = true;
    return;
  }
  _done.wait(lock, [&] { return _committed >= mine || _failed >= mine; });
  // Judged by the committed number, since a retry may have succeeded before this thread woke up.
  // With change 4, a commit up to 6 is success even if an attempt up to 4 failed earlier. After an
  // exception the change stays in memory and pending, and the writer tries it again.
  if (_committed < mine) throw AccountStoreError("the accounts cannot be stored: " + _failure);
}

// Waits for changes queued before the call, not for later ones. If the latest attempt up to that
// number has already failed, this throws at once instead of waiting for the retry.
void AccountStore::Flush() {
  std::unique_lock lock(_mutex);
  const std::uint64_t upTo = _queued;
  _wake.notify_all();
  _done.wait(lock, [&] { return _committed >= upTo || _failed >= upTo; });
  if (_committed < upTo) throw AccountStoreError("the accounts cannot be stored: " + _failure);
}

// The mutex is held except while writing, reporting and sleeping. A stop is obeyed only when
// nothing is pending or an attempt has failed, so a normal shutdown stores the remaining changes
// first.
void AccountStore::WriterLoop() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [&] { return _stopping || !_pending.empty(); });
    if (_pending.empty()) {
      if (_stopping) return;
      continue;
    }
    // The batch: the latest state of every account changed since the last commit.
    std::vector<std::pair<std::int32_t, std::optional<SandboxAccount>>> rows;
    // Accounts are copied under the mutex so that the disk work can run without it, while lookups
    // and further changes continue. An empty optional stands for a row to delete.
    for (const auto& [id, exists] : _pending) {
      const SandboxAccount* a = exists ? Find(id) : nullptr;
      rows.emplace_back(id, a ? std::optional<SandboxAccount>(*a) : std::nullopt);
    }
    auto batch = std::move(_pending);
    // A moved-from container has no guaranteed content, so it is emptied explicitly. The number
    // below is read under the same lock and thus covers exactly the changes that are in the rows
    // or were committed before.
    _pending.clear();
    const std::uint64_t upTo = _queued;
    const std::int32_t nextId = _nextId;
    // A copy, so that the hook can be replaced while this batch is being written.
    const auto hook = _stepHook;
    const bool batched = std::exchange(_batchedPending, false);
    lock.unlock();
    std::string error;
    try {
      auto step = [&](const char* name) {
        if (hook) hook(name);
      };
      struct stat st {};
      // SQLite keeps writing to the file it opened even after its path is removed or points
      // elsewhere. Such a commit would succeed and yet be missing at the next start, so the path
      // is compared with the opened file before each batch.
      if (::stat(_file.c_str(), &st) != 0)
        throw std::runtime_error("the database " + _file.string() + " is gone: " + std::strerror(errno));
      if (st.st_dev != _db->Device || st.st_ino != _db->Inode)
        throw std::runtime_error("the database " + _file.string() + " was replaced while in use");
      step("begin");
      _db->Exec("BEGIN IMMEDIATE");
      try {
        for (const auto& [id, account] : rows) {
          if (account) {
            _db->PutRow(*account);
          } else {
            sqlite3_bind_int(_db->Remove, 1, id);
            _db->Step(_db->Remove);
          }
          step("row");
        }
        // Stored with the rows, so a new account and the counter that moved past its id reach the
        // disk together.
        _db->PutMeta("next_id", std::to_string(nextId));
        step("commit");
        _db->Exec("COMMIT");
      } catch (...) {
        // Without it the next BEGIN would fail inside the transaction still open. The result is
        // ignored because SQLite may already have rolled back by itself, and the first error is
        // the one to report.
        sqlite3_exec(_db->Db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
      // The rows are already on disk here. An exception from the hook still counts the batch as
      // failed, and the retry repeats it without harm, since upserts and deletes by id can run
      // twice.
      step("committed");
    } catch (const std::exception& e) {
      error = std::string(e.what()) + " (" + _file.string() + ")";
    }
    lock.lock();
    if (error.empty()) {
      _committed = upTo;
    } else {
      // Kept for the next attempt; a newer change of the same account is already queued in its place.
      for (const auto& [id, exists] : batch) _pending.try_emplace(id, exists);
      // Releases the waiting callers with an error, while the accounts stay pending for the retry.
      _failed = upTo;
      _failure = error;
      // Carried over to the retry, so that a further failure of these changes is reported too.
      _batchedPending = _batchedPending || batched;
    }
    _done.notify_all();
    if (!error.empty()) {
      // A durable change's failure is its caller's to report; nobody waits for a batched one.
      if (batched) {
        // The sink runs without the mutex, so a slow one does not hold up callers of the store.
        lock.unlock();
        ReportError("account changes are not stored yet: " + error);
        lock.lock();
      }
      // The destructor is waiting in join, so after a stop one failed attempt ends the loop
      // instead of retrying for as long as the error lasts.
      if (_stopping) {
        lock.unlock();
        ReportError(std::to_string(_pending.size()) + " account changes are lost at shutdown");
        return;
      }
      // Tried again with the next change, or after a while.
      _wake.wait_for(lock, std::chrono::seconds(1), [&] { return _stopping || _queued > upTo; });
    }
  }
}

// The key is hashed before the mutex is taken to keep the lock short. The lookup by id cannot
// miss, because Put removes an account's index entries along with the account.
std::optional<SandboxAccount> AccountStore::FindByLogin(AuthType type, const std::string& credential) const {
  const std::string key = LoginKey(type, credential);
  std::lock_guard lock(_mutex);
  auto it = _byLogin.find(key);
  if (it == _byLogin.end()) return std::nullopt;
  return _accounts.at(it->second);
}

std::optional<SandboxAccount> AccountStore::FindById(std::int32_t accountId) const {
  std::lock_guard lock(_mutex);
  auto it = _accounts.find(accountId);
  if (it == _accounts.end()) return std::nullopt;
  return it->second;
}

// If the login is already held, Insert returns the account that holds it, with its own faction and
// not the one passed here.
SandboxAccount AccountStore::Create(AuthType type, const std::string& credential, std::int32_t factionId) {
  SandboxAccount account;
  account.Logins.push_back(LoginKey(type, credential));
  account.FactionId = factionId;
  return Insert(std::move(account));
}

// The check for held logins and the insertion happen under one lock, so two simultaneous sign-ins
// with the same new credential end up with one account. An id set by the caller is overwritten.
SandboxAccount AccountStore::Insert(SandboxAccount account) {
  std::unique_lock lock(_mutex);
  for (const std::string& login : account.Logins) {
    auto held = _byLogin.find(login);
    if (held != _byLogin.end()) return _accounts.at(held->second);
  }
  account.AccountId = _nextId++;
  Put(account.AccountId, &account);
  Queue(lock, account.AccountId, StoreWrite::Durable);
  return account;
}

// Replaces the whole account, so changes made by others since the caller took its copy are lost.
// Modify avoids that by reading and writing under one lock.
void AccountStore::Update(const SandboxAccount& account, StoreWrite write) {
  std::unique_lock lock(_mutex);
  if (!Find(account.AccountId)) throw std::invalid_argument("No account " + std::to_string(account.AccountId));
  Put(account.AccountId, &account);
  Queue(lock, account.AccountId, write);
}

// The function runs on a copy while the mutex is held. If it throws, the stored account is
// untouched; it must not call back into the store, because the mutex is not recursive.
bool AccountStore::Modify(std::int32_t accountId, const std::function<void(SandboxAccount&)>& change,
                          StoreWrite write) {
  std::unique_lock lock(_mutex);
  const SandboxAccount* found = Find(accountId);
  if (!found) return false;
  SandboxAccount changed = *found;
  change(changed);
  // The id is the key of the map and of the row, so a change to it inside the function is undone.
  changed.AccountId = accountId;
  Put(accountId, &changed);
  Queue(lock, accountId, write);
  return true;
}

bool AccountStore::AddLogin(std::int32_t accountId, AuthType type, const std::string& credential) {
  const std::string key = LoginKey(type, credential);
  std::unique_lock lock(_mutex);
  // A login already on this account counts as success without a write; one held by another account
  // is refused. MoveLogin is the way to take it over.
  if (auto held = _byLogin.find(key); held != _byLogin.end()) return held->second == accountId;
  SandboxAccount* target = Find(accountId);
  if (!target) return false;
  SandboxAccount changed = *target;
  changed.Logins.push_back(key);
  Put(accountId, &changed);
  Queue(lock, accountId, StoreWrite::Durable);
  return true;
}

bool AccountStore::MoveLogin(std::int32_t accountId, AuthType type, const std::string& credential) {
  const std::string key = LoginKey(type, credential);
  std::unique_lock lock(_mutex);
  if (!Find(accountId)) return false;
  // Searches the accounts themselves, because the index names one holder per login while accounts
  // from an older file may share it.
  std::vector<std::int32_t> holders;
  for (const auto& [id, a] : _accounts) {
    if (id != accountId && std::find(a.Logins.begin(), a.Logins.end(), key) != a.Logins.end()) holders.push_back(id);
  }
  for (std::int32_t id : holders) {
    SandboxAccount changed = *Find(id);
    std::erase(changed.Logins, key);
    Put(id, &changed);
    // Marked pending directly, without a wait for each holder. The mutex is not released until
    // Queue waits below, so the writer takes all of them in one batch: moving a login from 3 and 7
    // to 5 commits the three rows together.
    _pending[id] = true;
  }
  SandboxAccount changed = *Find(accountId);
  // Removed before it is added, so the target holds it once even if it had it already.
  std::erase(changed.Logins, key);
  changed.Logins.push_back(key);
  Put(accountId, &changed);
  // Both accounts in one transaction: the login is never held by two, nor by none.
  Queue(lock, accountId, StoreWrite::Durable);
  return true;
}

// Removes sign-in keys only; the BoundLogins entries stay. An unknown account is ignored.
void AccountStore::RemoveLogins(std::int32_t accountId, AuthType type) {
  const std::string prefix = std::to_string(static_cast<int>(type)) + ":";
  std::unique_lock lock(_mutex);
  SandboxAccount* target = Find(accountId);
  if (!target) return;
  SandboxAccount changed = *target;
  std::erase_if(changed.Logins, [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  Put(accountId, &changed);
  Queue(lock, accountId, StoreWrite::Durable);
}

bool SandboxAccount::HasDeviceLogin() const {
  const std::string prefix = std::to_string(static_cast<int>(AuthType::Device)) + ":";
  return std::any_of(Logins.begin(), Logins.end(),
                     [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// The token itself is not stored, only its digest, so the given token is hashed and looked up by
// that.
std::optional<SandboxAccount> AccountStore::FindByAccessToken(AuthType type,
                                                              const std::string& accessToken) const {
  if (accessToken.empty()) return std::nullopt;
  const std::string digest = SandboxCrypto::Sha256Hex(accessToken);
  std::lock_guard lock(_mutex);
  auto it = _byToken.find(digest);
  if (it == _byToken.end()) return std::nullopt;
  const SandboxAccount& a = _accounts.at(it->second);
  // Finding the token is not enough: the account must also have a provider of the requested type
  // bound, otherwise the answer is the same as for an unknown token.
  const bool hasType = std::any_of(a.BoundLogins.begin(), a.BoundLogins.end(),
                                   [type](const SandboxBoundLogin& b) { return b.Type == type; });
  return hasType ? std::optional<SandboxAccount>(a) : std::nullopt;
}

// The login is looked up before the account, so one held elsewhere gives AnotherAccount even when
// the given id does not exist.
SandboxBindResult AccountStore::BindProvider(std::int32_t accountId, const SandboxBoundLogin& login,
                                             bool replaceDeviceLogins) {
  const std::string key = LoginKey(login.Type, login.Identifier);
  std::unique_lock lock(_mutex);
  if (auto held = _byLogin.find(key); held != _byLogin.end()) {
    return held->second == accountId ? SandboxBindResult::AlreadyThisAccount : SandboxBindResult::AnotherAccount;
  }
  SandboxAccount* target = Find(accountId);
  if (!target) return SandboxBindResult::NoAccount;
  SandboxAccount changed = *target;
  const std::string devicePrefix = std::to_string(static_cast<int>(AuthType::Device)) + ":";
  // With the device keys gone, a device that used one no longer finds this account and must sign
  // in through a remaining login.
  if (replaceDeviceLogins) {
    std::erase_if(changed.Logins, [&](const std::string& l) { return l.rfind(devicePrefix, 0) == 0; });
  }
  // The two lists belong together: Logins holds the hashed key used for lookups, BoundLogins the
  // readable identifier. UnbindProvider computes the key again from that identifier, so both must
  // be stored from the same login.
  changed.Logins.push_back(key);
  changed.BoundLogins.push_back(login);
  Put(accountId, &changed);
  Queue(lock, accountId, StoreWrite::Durable);
  return SandboxBindResult::Bound;
}

// Takes off the first bound login of the type and, if a device credential is given, adds that
// device in exchange. The empty result covers an unknown account, no such provider and a refused
// removal alike, with nothing changed.
std::optional<SandboxBoundLogin> AccountStore::UnbindProvider(std::int32_t accountId, AuthType type,
                                                              const std::string& deviceCredential) {
  std::unique_lock lock(_mutex);
  SandboxAccount* found = Find(accountId);
  if (!found) return std::nullopt;
  const std::string deviceKey =
      deviceCredential.empty() ? std::string() : LoginKey(AuthType::Device, deviceCredential);
  // A device that already signs in to another account is not taken from it; it then does not count
  // as a replacement either.
  bool deviceHeldElsewhere = false;
  if (!deviceKey.empty()) {
    auto held = _byLogin.find(deviceKey);
    deviceHeldElsewhere = held != _byLogin.end() && held->second != accountId;
  }
  SandboxAccount target = *found;
  auto bound = std::find_if(target.BoundLogins.begin(), target.BoundLogins.end(),
                            [type](const SandboxBoundLogin& b) { return b.Type == type; });
  if (bound == target.BoundLogins.end()) return std::nullopt;
  // Decides the check below: with the provider as the only login and no usable device, the removal
  // is refused; with a usable device, or a second login present, it goes ahead.
  const bool addsDevice = !deviceKey.empty() && !deviceHeldElsewhere;
  // An account nobody could sign in to any more would be lost.
  if (target.Logins.size() <= 1 && !addsDevice) return std::nullopt;
  // Copied first, because erasing the entry invalidates the iterator, and both the key below and
  // the return value need it.
  SandboxBoundLogin removed = *bound;
  target.BoundLogins.erase(bound);
  std::erase(target.Logins, LoginKey(removed.Type, removed.Identifier));
  // The device may already be one of this account's logins, and it should be listed once.
  if (addsDevice && std::find(target.Logins.begin(), target.Logins.end(), deviceKey) == target.Logins.end()) {
    target.Logins.push_back(deviceKey);
  }
  Put(accountId, &target);
  Queue(lock, accountId, StoreWrite::Durable);
  return removed;
}

// With the account gone from the map, Queue marks the id as missing and the writer deletes the
// row. The id is not given out again, since the counter only moves up.
bool AccountStore::Delete(std::int32_t accountId) {
  std::unique_lock lock(_mutex);
  if (!Find(accountId)) return false;
  Put(accountId, nullptr);
  Queue(lock, accountId, StoreWrite::Durable);
  return true;
}

std::vector<SandboxAccount> AccountStore::All() const {
  std::lock_guard lock(_mutex);
  std::vector<SandboxAccount> out;
  out.reserve(_accounts.size());
  for (const auto& [id, a] : _accounts) out.push_back(a);
  return out;
}

std::size_t AccountStore::Count() const {
  std::lock_guard lock(_mutex);
  return _accounts.size();
}

// Compares without regard to case, using the same lowering as the index. The answer holds for the
// moment of the call only and reserves nothing.
bool AccountStore::CharacterNameTaken(const std::string& name) const {
  const std::string wanted = ToLowerInvariant(name);
  std::lock_guard lock(_mutex);
  return _characterNames.count(wanted) > 0;
}

}  // namespace varnhold
