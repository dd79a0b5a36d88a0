#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "shared/util/guid.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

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
  std::string AccessTokenDigest;
};

// Accounts by login, kept in a JSON file that is replaced atomically on every change. Thread-safe.
class AccountStore {
 public:
  // Reads the file when it exists; an unreadable file is an error (never silently replaced).
  explicit AccountStore(std::filesystem::path file);

  static std::string LoginKey(AuthType type, const std::string& credential);
  // Gives the account a new character of that name (not saved: Update does that).
  static void GiveCharacter(SandboxAccount& account, const std::string& name);

  std::optional<SandboxAccount> FindByLogin(AuthType type, const std::string& credential) const;
  std::optional<SandboxAccount> FindById(std::int32_t accountId) const;
  // A new account with one login.
  SandboxAccount Create(AuthType type, const std::string& credential, std::int32_t factionId);
  // Replaces the stored account of the same id and saves.
  void Update(const SandboxAccount& account);
  // Binds a login; false when another account holds it already.
  bool AddLogin(std::int32_t accountId, AuthType type, const std::string& credential);
  std::vector<SandboxAccount> All() const;

  const std::filesystem::path& File() const { return _file; }

 private:
  void Load();
  void LoadFrom(const nlohmann::json& doc);
  void Save() const;  // caller holds the lock

  std::filesystem::path _file;
  mutable std::mutex _mutex;
  std::vector<SandboxAccount> _accounts;
  std::int32_t _nextId = 1;
};

}  // namespace varnhold
