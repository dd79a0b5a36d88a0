#include "sandbox/account_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/characters/character_data.h"

namespace varnhold {

using nlohmann::json;

AccountStore::AccountStore(std::filesystem::path file) : _file(std::move(file)) { Load(); }

std::string AccountStore::LoginKey(AuthType type, const std::string& credential) {
  return std::to_string(static_cast<int>(type)) + ":" + SandboxCrypto::Sha256Hex(credential);
}

void AccountStore::GiveCharacter(SandboxAccount& account, const std::string& name) {
  account.HasCharacter = true;
  account.PlayerGuid = Guid::NewGuid();
  account.CharacterName = name;
  CharacterData character;
  character.PlayerGuid = account.PlayerGuid;
  character.Name = name;
  account.CharacterBody = SandboxCrypto::Base64Encode(GeneralSerializer().Serialize(character));
}

void AccountStore::Load() {
  SandboxCrypto::RemoveStaleTemporaries(_file);
  if (!std::filesystem::exists(_file)) return;
  try {
    LoadFrom(json::parse(SandboxCrypto::ReadFile(_file)));
  } catch (const std::exception& e) {
    // Never replaced: the accounts in it may still be recovered by hand.
    _accounts.clear();
    throw std::runtime_error("the accounts file " + _file.string() + " cannot be read (left as it is): " + e.what());
  }
}

void AccountStore::LoadFrom(const json& doc) {
  for (const json& a : doc.at("accounts")) {
    SandboxAccount account;
    account.AccountId = a.at("id").get<std::int32_t>();
    account.Logins = a.value("logins", std::vector<std::string>{});
    account.FactionId = a.value("factionId", 0);
    account.HasCharacter = a.value("hasCharacter", false);
    account.PlayerGuid = Guid::TryParse(a.value("playerGuid", std::string())).value_or(Guid());
    account.CharacterName = a.value("characterName", std::string());
    account.CharacterBody = a.value("characterBody", std::string());
    account.EquipmentBodies = a.value("equipmentBodies", std::vector<std::string>{});
    account.Experience = a.value("experience", std::int64_t{0});
    account.AccessTokenDigest = a.value("accessTokenDigest", std::string());
    _nextId = std::max(_nextId, account.AccountId + 1);
    _accounts.push_back(std::move(account));
  }
}

void AccountStore::Save() const {
  json accounts = json::array();
  for (const SandboxAccount& a : _accounts) {
    accounts.push_back({{"id", a.AccountId},
                        {"logins", a.Logins},
                        {"factionId", a.FactionId},
                        {"hasCharacter", a.HasCharacter},
                        {"playerGuid", a.PlayerGuid.ToString()},
                        {"characterName", a.CharacterName},
                        {"characterBody", a.CharacterBody},
                        {"equipmentBodies", a.EquipmentBodies},
                        {"experience", a.Experience},
                        {"accessTokenDigest", a.AccessTokenDigest}});
  }
  SandboxCrypto::WriteFileAtomic(_file, json{{"accounts", accounts}}.dump(2), true);
}

std::optional<SandboxAccount> AccountStore::FindByLogin(AuthType type, const std::string& credential) const {
  const std::string key = LoginKey(type, credential);
  std::lock_guard lock(_mutex);
  for (const SandboxAccount& a : _accounts) {
    if (std::find(a.Logins.begin(), a.Logins.end(), key) != a.Logins.end()) return a;
  }
  return std::nullopt;
}

std::optional<SandboxAccount> AccountStore::FindById(std::int32_t accountId) const {
  std::lock_guard lock(_mutex);
  for (const SandboxAccount& a : _accounts) {
    if (a.AccountId == accountId) return a;
  }
  return std::nullopt;
}

SandboxAccount AccountStore::Create(AuthType type, const std::string& credential, std::int32_t factionId) {
  std::lock_guard lock(_mutex);
  SandboxAccount account;
  account.AccountId = _nextId++;
  account.Logins.push_back(LoginKey(type, credential));
  account.FactionId = factionId;
  _accounts.push_back(account);
  Save();
  return account;
}

void AccountStore::Update(const SandboxAccount& account) {
  std::lock_guard lock(_mutex);
  for (SandboxAccount& a : _accounts) {
    if (a.AccountId == account.AccountId) {
      a = account;
      Save();
      return;
    }
  }
  throw std::invalid_argument("No account " + std::to_string(account.AccountId));
}

bool AccountStore::AddLogin(std::int32_t accountId, AuthType type, const std::string& credential) {
  const std::string key = LoginKey(type, credential);
  std::lock_guard lock(_mutex);
  SandboxAccount* target = nullptr;
  for (SandboxAccount& a : _accounts) {
    const bool holds = std::find(a.Logins.begin(), a.Logins.end(), key) != a.Logins.end();
    if (holds) return a.AccountId == accountId;
    if (a.AccountId == accountId) target = &a;
  }
  if (!target) return false;
  target->Logins.push_back(key);
  Save();
  return true;
}

std::vector<SandboxAccount> AccountStore::All() const {
  std::lock_guard lock(_mutex);
  return _accounts;
}

}  // namespace varnhold
