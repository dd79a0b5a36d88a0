// The social records in their stored form: a document per record, the same in the database's rows and in
// the whole-file form of older builds; reading one checks every field.
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "sandbox/sandbox_crypto.h"
#include "sandbox/sandbox_json.h"
#include "sandbox/sandbox_social.h"

namespace varnhold {

namespace {

using nlohmann::json;

// An absent value leaves its key out rather than storing null, so an empty string and no text
// remain distinct after a round trip.
void PutOptionalText(json& object, const char* key, const std::optional<std::string>& text) {
  if (text) object[key] = *text;
}

// A missing key reads as no value. A key that is present must hold a string: a stored null or
// number makes get throw instead of passing for absent.
std::optional<std::string> OptionalText(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return it->get<std::string>();
}

// The number is cast first and the result then looked up among the enum's members, so a value with
// no member is refused. The what text only completes the error message, as in "bad guild rank".
template <class E>
E StoredEnum(const json& value, const char* what) {
  const E e = static_cast<E>(WholeNumber<std::int32_t>(value));
  if (!FindEnumMember(e)) throw std::runtime_error(std::string("bad ") + what);
  return e;
}

// The guild's Guid is not written here; ReadGuildMember takes it from the enclosing guild. The
// three optional fields are left out when unset.
json StoredGuildMember(const GuildMember& entry) {
  json out{{"player", entry.PlayerGuid.ToString()},
           {"rank", static_cast<int>(entry.Rank)},
           {"avatar", entry.Avatar},
           {"classType", entry.ClassType},
           {"combatLevel", entry.CombatLevel},
           {"donated", entry.TotalDonatedEp},
           {"weekDonated", entry.WeekDonated}};
  PutOptionalText(out, "name", entry.Name);
  PutOptionalText(out, "lastLogin", entry.LastLoginDateTime);
  if (entry.LastDonatedDate) out["lastDonated"] = entry.LastDonatedDate->Ticks();
  return out;
}

// Keys read through at() are required and throw when missing, while name, lastLogin and
// lastDonated may be absent.
std::shared_ptr<GuildMember> ReadGuildMember(const json& value, const Guid& guildGuid) {
  auto entry = std::make_shared<GuildMember>();
  entry->PlayerGuid = Guid::Parse(value.at("player").get<std::string>());
  entry->GuildGuid = guildGuid;
  entry->Rank = StoredEnum<GuildMemberRank>(value.at("rank"), "guild rank");
  entry->Name = OptionalText(value, "name");
  entry->Avatar = WholeNumber<std::int32_t>(value.at("avatar"));
  entry->ClassType = WholeNumber<std::uint8_t>(value.at("classType"));
  entry->CombatLevel = WholeNumber<std::int32_t>(value.at("combatLevel"));
  entry->LastLoginDateTime = OptionalText(value, "lastLogin");
  entry->TotalDonatedEp = WholeNumber<std::int64_t>(value.at("donated"));
  entry->WeekDonated = WholeNumber<std::int64_t>(value.at("weekDonated"));
  // Only ticks are stored, without a kind, so the date is rebuilt as UTC.
  if (value.contains("lastDonated"))
    entry->LastDonatedDate = DateTime(WholeNumber<std::int64_t>(value.at("lastDonated")), DateTimeKind::Utc);
  return entry;
}

}  // namespace

// Friends become an object keyed by Guid text with the state as a number. The player's own Guid is
// not in the document; in an import it comes from the key the document is stored under.
json SandboxSocial::PlayerDocument(const Record& record) {
  json friends = json::object();
  for (const auto& [other, state] : record.Friends) friends[other.ToString()] = static_cast<int>(state);
  json membership{{"type", static_cast<int>(record.Membership.MembershipType)}};
  if (record.Membership.MembershipUntilDate)
    membership["until"] = record.Membership.MembershipUntilDate->Ticks();
  return {{"name", record.Name},
          {"faction", record.FactionId},
          {"membership", membership},
          {"points", record.Points.EldrithPoints},
          {"guildFund", record.Points.GuildFund},
          {"friends", friends}};
}

// Reads what PlayerDocument writes. The record is returned only once every field has been
// accepted, so a bad document throws and yields no half-filled record.
SandboxSocial::Record SandboxSocial::ReadPlayer(const json& value) {
  Record record;
  record.Name = value.at("name").get<std::string>();
  record.FactionId = WholeNumber<std::int32_t>(value.at("faction"));
  const auto& membership = value.at("membership");
  const auto type = WholeNumber<std::int32_t>(membership.at("type"));
  // The range runs from 0 through SubscriptionGold, so a membership type added after that one is
  // refused here until the bound moves.
  if (type < 0 || type > static_cast<int>(MembershipType::SubscriptionGold))
    throw std::runtime_error("bad membership type");
  record.Membership.MembershipType = static_cast<MembershipType>(type);
  if (membership.contains("until")) {
    record.Membership.MembershipUntilDate =
        DateTime(WholeNumber<std::int64_t>(membership.at("until")), DateTimeKind::Utc);
  }
  record.Points.EldrithPoints = WholeNumber<std::int64_t>(value.at("points"));
  record.Points.GuildFund = WholeNumber<std::int64_t>(value.at("guildFund"));
  for (const auto& [other, state] : value.at("friends").items()) {
    const auto s = WholeNumber<std::int32_t>(state);
    // Blocked is the upper bound in the same way, and a state numbered above it fails the whole
    // player, not just that friend.
    if (s < 0 || s > static_cast<int>(PlayerFriendState::Blocked))
      throw std::runtime_error("bad friend state");
    record.Friends[Guid::Parse(other)] = static_cast<PlayerFriendState>(s);
  }
  return record;
}

// Data and each entry in Members must be non-null, as they are dereferenced without a test.
json SandboxSocial::GuildDocument(const GuildRecord& guild) {
  const GuildData& data = *guild.Data;
  json stored{{"guild", data.GuildGuid.ToString()},
              {"allowRequests", data.AllowRequests},
              {"level", data.Level},
              {"fund", data.GuildFund},
              {"points", data.TotalEldrithPoints},
              {"faction", data.FactionId}};
  PutOptionalText(stored, "name", data.Name);
  PutOptionalText(stored, "prefix", data.Prefix);
  PutOptionalText(stored, "description", data.Description);
  if (data.StarSkill) stored["starSkill"] = static_cast<int>(*data.StarSkill);
  // The skills key is left out when there are none, and ReadGuild takes its absence as an empty
  // map. Members differ: that list is written even when empty because the reader requires it.
  if (!guild.Skills.empty()) {
    json skills = json::array();
    for (const auto& [skill, xp] : guild.Skills)
      skills.push_back({{"skill", static_cast<int>(skill)}, {"xp", xp}});
    stored["skills"] = std::move(skills);
  }
  json members = json::array();
  for (const auto& entry : guild.Members) members.push_back(StoredGuildMember(*entry));
  stored["members"] = std::move(members);
  return stored;
}

// The guild's Guid is parsed before the members because each member read below is given a copy of
// it.
SandboxSocial::GuildRecord SandboxSocial::ReadGuild(const json& value) {
  GuildRecord guild;
  guild.Data = std::make_shared<GuildData>();
  GuildData& data = *guild.Data;
  data.GuildGuid = Guid::Parse(value.at("guild").get<std::string>());
  data.Name = OptionalText(value, "name");
  data.Prefix = OptionalText(value, "prefix");
  data.Description = OptionalText(value, "description");
  data.AllowRequests = value.at("allowRequests").get<bool>();
  data.Level = WholeNumber<std::int32_t>(value.at("level"));
  data.GuildFund = WholeNumber<std::int64_t>(value.at("fund"));
  data.TotalEldrithPoints = WholeNumber<std::int64_t>(value.at("points"));
  data.FactionId = WholeNumber<std::int32_t>(value.at("faction"));
  if (value.contains("starSkill"))
    data.StarSkill = StoredEnum<GuildSkillType>(value.at("starSkill"), "guild skill");
  // Skills are stored as a list but kept in a map, so if a skill appears twice the later xp
  // replaces the earlier one.
  if (auto skills = value.find("skills"); skills != value.end()) {
    for (const auto& skill : *skills)
      guild.Skills[StoredEnum<GuildSkillType>(skill.at("skill"), "guild skill")] =
          WholeNumber<std::int64_t>(skill.at("xp"));
  }
  for (const auto& member : value.at("members"))
    guild.Members.push_back(ReadGuildMember(member, data.GuildGuid));
  return guild;
}

// The set gives an ascending list without repeats, and an empty set becomes an empty list, which
// ReadIds accepts.
json SandboxSocial::IdsDocument(const std::set<std::int32_t>& ids) {
  return std::vector<std::int32_t>(ids.begin(), ids.end());
}

// Order and repeats in the input don't matter: [5,3,5] reads as 3 and 5, and IdsDocument then
// writes [3,5].
std::set<std::int32_t> SandboxSocial::ReadIds(const json& document) {
  // Without this test a stored null would iterate zero times and read as an empty set, and an
  // object would have its values taken as ids.
  if (!document.is_array()) throw std::runtime_error("not a list");
  std::set<std::int32_t> ids;
  for (const auto& id : document) ids.insert(WholeNumber<std::int32_t>(id));
  return ids;
}

// Each entry becomes a two-element array, so item 7 in slot 2 is stored as [[7,2]]. This keeps
// both as numbers, where object keys would have to be text.
json SandboxSocial::LentDocument(const std::map<std::int32_t, std::int16_t>& stacks) {
  json pairs = json::array();
  for (const auto& [itemId, slotId] : stacks) pairs.push_back({itemId, slotId});
  return pairs;
}

// Position 0 is the item id and position 1 the slot id; a pair with fewer elements throws. If an
// item id is repeated, the last pair wins.
std::map<std::int32_t, std::int16_t> SandboxSocial::ReadLent(const json& document) {
  if (!document.is_array()) throw std::runtime_error("not a list");
  std::map<std::int32_t, std::int16_t> stacks;
  for (const auto& pair : document)
    stacks[WholeNumber<std::int32_t>(pair.at(0))] = WholeNumber<std::int16_t>(pair.at(1));
  return stacks;
}

// Turns a whole-file store into table rows. Rows are handed back only after the entire file has
// been read, so one bad record throws and the caller receives none of them. The players section is
// required; the others may be missing. Keys are parsed and printed again, which gives each Guid
// the single spelling ToString uses.
std::vector<SocialStore::Row> SandboxSocial::ReadImportFile(const std::filesystem::path& file) {
  using Table = SocialStore::Table;
  const json stored = json::parse(SandboxCrypto::ReadFile(file));
  std::vector<SocialStore::Row> rows;
  // Each record read and written again: what goes in is what this build reads back.
  for (const auto& [key, value] : stored.at("players").items())
    rows.push_back({Table::Players, Guid::Parse(key).ToString(), PlayerDocument(ReadPlayer(value)).dump()});
  // Guilds are stored as a list with the Guid inside each document, so the file's shape does not
  // prevent repeats; this set detects them.
  std::set<Guid> guilds;
  if (auto found = stored.find("guilds"); found != stored.end()) {
    for (const auto& value : *found) {
      const GuildRecord guild = ReadGuild(value);
      if (!guilds.insert(guild.Data->GuildGuid).second) throw std::runtime_error("a guild stored twice");
      rows.push_back({Table::Guilds, guild.Data->GuildGuid.ToString(), GuildDocument(guild).dump()});
    }
  }
  // Both sections have the same shape, an object from Guid to a list of ids, so one loop serves
  // them and only the target table differs.
  for (const auto& [table, name] :
       {std::pair{Table::Collections, "collections"}, std::pair{Table::Skins, "skins"}}) {
    auto found = stored.find(name);
    if (found == stored.end()) continue;
    for (const auto& [guid, ids] : found->items()) {
      // ReadIds does not know which section it is reading, so the name is added here, giving for
      // example "not a list in skins". The JSON library's own exceptions do not derive from
      // std::runtime_error and pass through unchanged.
      try {
        rows.push_back({table, Guid::Parse(guid).ToString(), IdsDocument(ReadIds(ids)).dump()});
      } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(e.what()) + " in " + name);
      }
    }
  }
  // Each value is a list of item and slot pairs, which LentDocument writes back in the map's item
  // order.
  if (auto found = stored.find("lent"); found != stored.end()) {
    for (const auto& [guid, pairs] : found->items())
      rows.push_back({Table::Lent, Guid::Parse(guid).ToString(), LentDocument(ReadLent(pairs)).dump()});
  }
  return rows;
}

}  // namespace varnhold
