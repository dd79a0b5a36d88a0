#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/account/sign_in_records.h"
#include "shared/combat/skills.h"
#include "shared/inventory/inventory_slot.h"
#include "shared/map/tile_position.h"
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
  std::int64_t Experience = 0;
  // Where the character last stood, when it has walked: a map id and a tile on it.
  std::optional<std::int32_t> TileMapId;
  TilePosition Tile;
  // The character's skill totals, as its fights have raised them.
  std::vector<Skill> Skills;
  // The character's bag, one entry per stack.
  std::vector<InventorySlot> Bag;
  // A new character whose starting items the game server still has to put in its bag (the server knows
  // the content pack's items; the account service does not).
  bool StarterBagDue = false;
  std::string AccessTokenDigest;
  // The provider logins among Logins (keyed by the provider's user id), in binding order.
  std::vector<SandboxBoundLogin> BoundLogins;

  bool HasDeviceLogin() const;
};

enum class SandboxBindResult { Bound, AlreadyThisAccount, AnotherAccount, NoAccount };

// The accounts file could not be written (a read-only or full data folder): the change is not kept.
class AccountStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Accounts by login, kept in a JSON file that is replaced atomically on every change. Thread-safe.
class AccountStore {
 public:
  // Reads the file when it exists; an unreadable file is an error (never silently replaced).
  explicit AccountStore(std::filesystem::path file);

  static std::string LoginKey(AuthType type, const std::string& credential);
  // Gives the account a new character of that name, its starting items due (not saved: Update does that).
  static void GiveCharacter(SandboxAccount& account, const std::string& name);

  std::optional<SandboxAccount> FindByLogin(AuthType type, const std::string& credential) const;
  std::optional<SandboxAccount> FindById(std::int32_t accountId) const;
  // A new account with one login.
  SandboxAccount Create(AuthType type, const std::string& credential, std::int32_t factionId);
  // Replaces the stored account of the same id and saves.
  void Update(const SandboxAccount& account);
  // Binds a login; false when another account holds it already.
  bool AddLogin(std::int32_t accountId, AuthType type, const std::string& credential);
  // Binds a login, taking it from the account that holds it; false when there is no such account.
  bool MoveLogin(std::int32_t accountId, AuthType type, const std::string& credential);
  // Drops every login of the type from the account.
  void RemoveLogins(std::int32_t accountId, AuthType type);
  std::vector<SandboxAccount> All() const;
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

  const std::filesystem::path& File() const { return _file; }

 private:
  void Load();
  void LoadFrom(const nlohmann::json& doc);
  void Save() const;  // caller holds the lock; throws AccountStoreError

  std::filesystem::path _file;
  mutable std::mutex _mutex;
  std::vector<SandboxAccount> _accounts;
  std::int32_t _nextId = 1;
};

}  // namespace varnhold
