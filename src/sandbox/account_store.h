#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "shared/account/sign_in_records.h"
#include "shared/combat/combat_settings.h"
#include "shared/combat/skills.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/map/tile_position.h"
#include "shared/quests/player_task_quest.h"
#include "shared/time/date_time.h"
#include "shared/util/guid.h"

namespace varnhold {

// A provider login of an account as the account panel shows it: the provider's user id and e-mail.
struct SandboxBoundLogin {
  AuthType Type = AuthType::Google;
  std::string Identifier;
  std::string Email;
};

// One account of the sandbox service. Credentials (device ids, provider tokens, recovery codes, access
// tokens) are kept only as SHA-256 digests.
// One quest of a character as the game server keeps it.
struct SandboxQuestRecord {
  std::string QuestId;
  Guid CurrentProgress;
  bool Complete = false;
  DateTime StartDate;
  DateTime FinishDate;
  // Per kill or collect node, what was counted for each of its entries, in entry order.
  std::map<Guid, std::vector<std::int32_t>> Kills;
  // The node the server ran with its work done, while the record stays on it (before a wait): it is not run
  // again. Empty otherwise.
  Guid Ran;
};

struct SandboxAccount {
  std::int32_t AccountId = 0;
  // "<auth type number>:<digest of the credential>", one per bound login.
  std::vector<std::string> Logins;
  std::int32_t FactionId = 0;
  bool HasCharacter = false;
  Guid PlayerGuid;
  std::string CharacterName;
  // The character and equipment in their account-body encoding, base64.
  std::string CharacterBody;
  std::vector<std::string> EquipmentBodies;
  // The character's worker jobs in the same encoding (none are started here yet; the spawn carries them).
  std::vector<std::string> TaskBodies;
  std::int64_t Experience = 0;
  // Where the character last stood, when it has walked: a map id and a tile on it.
  std::optional<std::int32_t> TileMapId;
  TilePosition Tile;
  // The character's skill totals, as its fights have raised them.
  std::vector<Skill> Skills;
  // The character's combat style, training choices and helmet flag, once it has changed them.
  std::optional<varnhold::CombatSettings> CombatSettings;
  // The character's bag, one entry per stack.
  std::vector<InventorySlot> Bag;
  // The character's bank, one entry per stack; an older file has none.
  std::vector<InventorySlot> Bank;
  // The character's quests; an older file has none.
  std::vector<SandboxQuestRecord> Quests;
  // The character's task quests, one per slot; an older file has none.
  std::vector<PlayerTaskQuest> TaskQuests;
  // A new character whose starting items the game server still has to put in its bag (the server knows
  // the content pack's items; the account service does not).
  bool StarterBagDue = false;
  std::string AccessTokenDigest;
  // The provider logins among Logins (keyed by the provider's user id), in binding order.
  std::vector<SandboxBoundLogin> BoundLogins;

  bool HasDeviceLogin() const;
};

enum class SandboxBindResult { Bound, AlreadyThisAccount, AnotherAccount, NoAccount };

// The accounts could not be stored (a read-only or full data folder, a database removed under the
// service): the change is kept in memory and tried again with the next write, but it is not durable.
class AccountStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a change reaches the disk. Durable returns once the change is committed (or throws
// AccountStoreError); Batched returns at once and is committed with the next batch of the store's writer,
// for the game server's thread, which must not wait on the disk.
enum class StoreWrite { Durable, Batched };

// Accounts by login, one row per account in an SQLite database (WAL, durable commits) with every account
// also held in memory, indexed, for the lookups. Writes go through one writer thread that commits what
// has queued up in one transaction, so a kill at any moment loses at most the changes not yet committed,
// and an account is always stored whole. Thread-safe.
class AccountStore {
 public:
  static constexpr const char* kDatabaseFile = "accounts.db";
  // The JSON file of older builds, imported into a new database once and then left as it is.
  static constexpr const char* kImportFile = "accounts.json";

  // Opens (or makes) the database; a new one takes the accounts of importFile when that exists. An
  // unreadable database or import file is an error (neither is ever replaced). Failures of batched
  // writes go to errorSink (stderr when empty).
  explicit AccountStore(std::filesystem::path database, std::filesystem::path importFile = {},
                        std::function<void(const std::string&)> errorSink = {});
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  static std::string LoginKey(AuthType type, const std::string& credential);
  // Gives the account a new character of that name, its starting items due (not saved: the caller stores
  // the account with it, in one write).
  static void GiveCharacter(SandboxAccount& account, const std::string& name);

  std::optional<SandboxAccount> FindByLogin(AuthType type, const std::string& credential) const;
  std::optional<SandboxAccount> FindById(std::int32_t accountId) const;
  // A new account with one login.
  SandboxAccount Create(AuthType type, const std::string& credential, std::int32_t factionId);
  // Stores a new account as it is given (its character, bag and token with it), in one write, under a
  // new id. When another account holds one of its logins already (two first sign-ins of one device at
  // once), that account is returned and nothing is stored.
  SandboxAccount Insert(SandboxAccount account);
  // Replaces the stored account of the same id.
  void Update(const SandboxAccount& account, StoreWrite write = StoreWrite::Durable);
  // Changes the stored account in place (no other change of it can come between the read and the
  // write); false when there is no such account.
  bool Modify(std::int32_t accountId, const std::function<void(SandboxAccount&)>& change,
              StoreWrite write = StoreWrite::Durable);
  // Binds a login; false when another account holds it already.
  bool AddLogin(std::int32_t accountId, AuthType type, const std::string& credential);
  // Binds a login, taking it from the account that holds it; false when there is no such account.
  bool MoveLogin(std::int32_t accountId, AuthType type, const std::string& credential);
  // Drops every login of the type from the account.
  void RemoveLogins(std::int32_t accountId, AuthType type);
  std::vector<SandboxAccount> All() const;
  std::size_t Count() const;
  // Whether a character of that name (in any case) exists.
  bool CharacterNameTaken(const std::string& name) const;
  // The account whose latest sign-in handed out this access token and that has a login of the type.
  std::optional<SandboxAccount> FindByAccessToken(AuthType type, const std::string& accessToken) const;
  // Binds a provider login, in place of the account's device logins when replaceDeviceLogins.
  SandboxBindResult BindProvider(std::int32_t accountId, const SandboxBoundLogin& login, bool replaceDeviceLogins);
  // Removes the account's login of the provider and gives the account back to the device (when no other
  // account holds the device). The removed login; none when there was none, or when the account would be
  // left without any login.
  std::optional<SandboxBoundLogin> UnbindProvider(std::int32_t accountId, AuthType type,
                                                  const std::string& deviceCredential);
  // False when there is no such account.
  bool Delete(std::int32_t accountId);
  // Waits until every change made so far is committed; throws AccountStoreError when it cannot be.
  void Flush();

  const std::filesystem::path& File() const { return _file; }
  // How many accounts this opening imported from the old file; none when it imported nothing.
  std::optional<std::size_t> Imported() const { return _imported; }

  // Test knob: called on the writer's thread at each step of a write ("begin", "row", "commit",
  // "committed"), so that a test may kill the process exactly there.
  void SetWriteStepHook(std::function<void(const char* step)> hook);

 private:
  struct Database;
  void Open(const std::filesystem::path& importFile);
  // Caller holds the lock. Puts the account (or its removal, when null) in memory and the indexes.
  void Put(std::int32_t accountId, const SandboxAccount* account);
  SandboxAccount* Find(std::int32_t accountId);
  // Caller holds the lock: queues the account's row and, when durable, waits for its commit.
  void Queue(std::unique_lock<std::mutex>& lock, std::int32_t accountId, StoreWrite write);
  void WriterLoop();
  void ReportError(const std::string& line) const;

  std::filesystem::path _file;
  std::function<void(const std::string&)> _errorSink;
  std::unique_ptr<Database> _db;
  std::optional<std::size_t> _imported;
  mutable std::mutex _mutex;
  std::condition_variable _wake;   // the writer: something is queued, or stop
  std::condition_variable _done;   // writers waiting for their commit
  std::map<std::int32_t, SandboxAccount> _accounts;
  std::unordered_map<std::string, std::int32_t> _byLogin;
  std::unordered_map<std::string, std::int32_t> _byToken;
  std::unordered_map<std::string, int> _characterNames;  // lower-case name: accounts with it
  // Rows to write: the account's latest state, or none for a removal.
  std::map<std::int32_t, bool> _pending;
  std::uint64_t _queued = 0;     // changes queued so far
  std::uint64_t _committed = 0;  // of them, committed
  std::uint64_t _failed = 0;     // of them, in a batch whose commit failed last
  std::string _failure;
  bool _stopping = false;
  bool _batchedPending = false;  // a batched change waits among the pending rows
  std::function<void(const char*)> _stepHook;
  std::int32_t _nextId = 1;
  std::thread _writer;
};

}  // namespace varnhold
