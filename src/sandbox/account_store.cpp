#include "sandbox/account_store.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "protocol/client/general_serializer.h"
#include "sandbox/sandbox_crypto.h"
#include "sandbox/sandbox_json.h"
#include "shared/characters/character_data.h"

namespace varnhold {

using nlohmann::json;

namespace {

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
    slot.Sockets.emplace();
    for (const json& s : j.at("sockets")) slot.Sockets->push_back(SocketSlot{WholeNumber<std::int32_t>(s)});
  }
  return slot;
}

}  // namespace

AccountStore::AccountStore(std::filesystem::path file) : _file(std::move(file)) { Load(); }

std::string AccountStore::LoginKey(AuthType type, const std::string& credential) {
  return std::to_string(static_cast<int>(type)) + ":" + SandboxCrypto::Sha256Hex(credential);
}

void AccountStore::GiveCharacter(SandboxAccount& account, const std::string& name) {
  account.HasCharacter = true;
  account.PlayerGuid = Guid::NewGuid();
  account.CharacterName = name;
  account.Bag.clear();
  account.StarterBagDue = true;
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
    throw std::runtime_error("the accounts file " + _file.string() +
                             " cannot be read (left as it is): " + e.what());
  }
}

void AccountStore::LoadFrom(const json& doc) {
  for (const json& a : doc.at("accounts")) {
    SandboxAccount account;
    account.AccountId = WholeNumber<std::int32_t>(a.at("id"));
    account.Logins = a.value("logins", std::vector<std::string>{});
    account.FactionId = WholeNumberOr<std::int32_t>(a, "factionId", 0);
    account.HasCharacter = a.value("hasCharacter", false);
    account.PlayerGuid = Guid::TryParse(a.value("playerGuid", std::string())).value_or(Guid());
    account.CharacterName = a.value("characterName", std::string());
    account.CharacterBody = a.value("characterBody", std::string());
    account.EquipmentBodies = a.value("equipmentBodies", std::vector<std::string>{});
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
    account.StarterBagDue = a.value("starterBagDue", false);
    for (const json& b : a.value("boundLogins", json::array())) {
      SandboxBoundLogin login;
      login.Type = static_cast<AuthType>(WholeNumberOr<std::int32_t>(b, "type", 1));
      login.Identifier = b.value("identifier", std::string());
      login.Email = b.value("email", std::string());
      account.BoundLogins.push_back(std::move(login));
    }
    _nextId = std::max(_nextId, account.AccountId + 1);
    _accounts.push_back(std::move(account));
  }
}

void AccountStore::Save() const {
  json accounts = json::array();
  for (const SandboxAccount& a : _accounts) {
    json bound = json::array();
    for (const SandboxBoundLogin& b : a.BoundLogins) {
      bound.push_back({{"type", static_cast<int>(b.Type)}, {"identifier", b.Identifier}, {"email", b.Email}});
    }
    accounts.push_back({{"id", a.AccountId},
                        {"boundLogins", bound},
                        {"logins", a.Logins},
                        {"factionId", a.FactionId},
                        {"hasCharacter", a.HasCharacter},
                        {"playerGuid", a.PlayerGuid.ToString()},
                        {"characterName", a.CharacterName},
                        {"characterBody", a.CharacterBody},
                        {"equipmentBodies", a.EquipmentBodies},
                        {"experience", a.Experience},
                        {"accessTokenDigest", a.AccessTokenDigest}});
    json skills = json::array();
    for (const Skill& s : a.Skills)
      skills.push_back({{"type", static_cast<int>(s.SkillType)}, {"xp", s.TotalXp}});
    accounts.back()["skills"] = skills;
    json bag = json::array();
    for (const InventorySlot& slot : a.Bag) bag.push_back(SlotJson(slot));
    accounts.back()["bag"] = bag;
    accounts.back()["starterBagDue"] = a.StarterBagDue;
    if (a.TileMapId) accounts.back()["tile"] = {{"map", *a.TileMapId}, {"x", a.Tile.X}, {"z", a.Tile.Z}};
  }
  try {
    SandboxCrypto::WriteFileAtomic(_file, json{{"accounts", accounts}}.dump(2), true);
  } catch (const std::exception& e) {
    throw AccountStoreError(std::string("the accounts cannot be stored: ") + e.what());
  }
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

bool AccountStore::MoveLogin(std::int32_t accountId, AuthType type, const std::string& credential) {
  const std::string key = LoginKey(type, credential);
  std::lock_guard lock(_mutex);
  auto target = std::find_if(_accounts.begin(), _accounts.end(),
                             [&](const SandboxAccount& a) { return a.AccountId == accountId; });
  if (target == _accounts.end()) return false;
  for (SandboxAccount& a : _accounts)
    a.Logins.erase(std::remove(a.Logins.begin(), a.Logins.end(), key), a.Logins.end());
  target->Logins.push_back(key);
  Save();
  return true;
}

void AccountStore::RemoveLogins(std::int32_t accountId, AuthType type) {
  const std::string prefix = std::to_string(static_cast<int>(type)) + ":";
  std::lock_guard lock(_mutex);
  for (SandboxAccount& a : _accounts) {
    if (a.AccountId != accountId) continue;
    a.Logins.erase(std::remove_if(a.Logins.begin(), a.Logins.end(),
                                  [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }),
                   a.Logins.end());
  }
  Save();
}

bool SandboxAccount::HasDeviceLogin() const {
  const std::string prefix = std::to_string(static_cast<int>(AuthType::Device)) + ":";
  return std::any_of(Logins.begin(), Logins.end(),
                     [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

std::optional<SandboxAccount> AccountStore::FindByAccessToken(AuthType type,
                                                              const std::string& accessToken) const {
  if (accessToken.empty()) return std::nullopt;
  const std::string digest = SandboxCrypto::Sha256Hex(accessToken);
  std::lock_guard lock(_mutex);
  for (const SandboxAccount& a : _accounts) {
    if (a.AccessTokenDigest != digest) continue;
    const bool hasType = std::any_of(a.BoundLogins.begin(), a.BoundLogins.end(),
                                     [type](const SandboxBoundLogin& b) { return b.Type == type; });
    return hasType ? std::optional<SandboxAccount>(a) : std::nullopt;
  }
  return std::nullopt;
}

SandboxBindResult AccountStore::BindProvider(std::int32_t accountId, const SandboxBoundLogin& login,
                                             bool replaceDeviceLogins) {
  const std::string key = LoginKey(login.Type, login.Identifier);
  std::lock_guard lock(_mutex);
  SandboxAccount* target = nullptr;
  for (SandboxAccount& a : _accounts) {
    if (std::find(a.Logins.begin(), a.Logins.end(), key) != a.Logins.end()) {
      return a.AccountId == accountId ? SandboxBindResult::AlreadyThisAccount
                                      : SandboxBindResult::AnotherAccount;
    }
    if (a.AccountId == accountId) target = &a;
  }
  if (!target) return SandboxBindResult::NoAccount;
  const std::string devicePrefix = std::to_string(static_cast<int>(AuthType::Device)) + ":";
  if (replaceDeviceLogins) {
    std::erase_if(target->Logins, [&](const std::string& l) { return l.rfind(devicePrefix, 0) == 0; });
  }
  target->Logins.push_back(key);
  target->BoundLogins.push_back(login);
  Save();
  return SandboxBindResult::Bound;
}

std::optional<SandboxBoundLogin> AccountStore::UnbindProvider(std::int32_t accountId, AuthType type,
                                                              const std::string& deviceCredential) {
  std::lock_guard lock(_mutex);
  SandboxAccount* target = nullptr;
  bool deviceHeldElsewhere = false;
  const std::string deviceKey =
      deviceCredential.empty() ? std::string() : LoginKey(AuthType::Device, deviceCredential);
  for (SandboxAccount& a : _accounts) {
    if (a.AccountId == accountId) {
      target = &a;
    } else if (!deviceKey.empty() &&
               std::find(a.Logins.begin(), a.Logins.end(), deviceKey) != a.Logins.end()) {
      deviceHeldElsewhere = true;
    }
  }
  if (!target) return std::nullopt;
  auto bound = std::find_if(target->BoundLogins.begin(), target->BoundLogins.end(),
                            [type](const SandboxBoundLogin& b) { return b.Type == type; });
  if (bound == target->BoundLogins.end()) return std::nullopt;
  const bool addsDevice = !deviceKey.empty() && !deviceHeldElsewhere;
  // An account nobody could sign in to any more would be lost.
  if (target->Logins.size() <= 1 && !addsDevice) return std::nullopt;
  SandboxBoundLogin removed = *bound;
  target->BoundLogins.erase(bound);
  std::erase(target->Logins, LoginKey(removed.Type, removed.Identifier));
  if (addsDevice &&
      std::find(target->Logins.begin(), target->Logins.end(), deviceKey) == target->Logins.end()) {
    target->Logins.push_back(deviceKey);
  }
  Save();
  return removed;
}

bool AccountStore::Delete(std::int32_t accountId) {
  std::lock_guard lock(_mutex);
  const auto removed =
      std::erase_if(_accounts, [accountId](const SandboxAccount& a) { return a.AccountId == accountId; });
  if (removed == 0) return false;
  Save();
  return true;
}

std::vector<SandboxAccount> AccountStore::All() const {
  std::lock_guard lock(_mutex);
  return _accounts;
}

}  // namespace varnhold
