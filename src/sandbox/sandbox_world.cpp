/*
 * Builds the world the account service answers from, either from built-in values or from a JSON
 * file, and picks realms and channels out of it. Default and Load each return a fresh
 * SandboxWorld. The pack methods then overwrite single fields of an existing one, so they have to
 * run after it. World file and pack lists go through the same two readers, which keeps their forms
 * alike. The free functions work only on the lists passed to them and keep no state.
 */
#include "sandbox/sandbox_world.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/content_pack.h"
#include "sandbox/sandbox_crypto.h"
#include "sandbox/sandbox_json.h"
#include "shared/text/enum_traits.h"

namespace varnhold {

using nlohmann::json;

namespace {

// An entry without "instanceType" counts as a Faction. The name has to match a member's name
// exactly, including case; anything else throws, so a typing error stops the load instead of
// turning into some default kind.
ChannelInstanceType InstanceType(const json& j) {
  const std::string name = j.value("instanceType", std::string("Faction"));
  for (const auto& m : EnumTraits<ChannelInstanceType>::Members()) {
    if (name == m.Name) return m.Value;
  }
  throw std::invalid_argument("Unknown instance type \"" + name + "\"");
}

// Only "id" is required: at() throws when it is missing, while the other fields fall back to empty
// text, 0 or the Faction kind.
std::vector<FactionInformation> ReadFactions(const json& list) {
  std::vector<FactionInformation> factions;
  for (const json& f : list) {
    FactionInformation realm;
    realm.FactionId = WholeNumber<std::int32_t>(f.at("id"));
    realm.FactionName = f.value("name", std::string());
    realm.InstanceType = InstanceType(f);
    realm.LaunchDate = f.value("launchDate", std::string());
    realm.MinChannelCount = WholeNumberOr<std::int32_t>(f, "minChannelCount", 0);
    realm.FactionCount = WholeNumberOr<std::int32_t>(f, "factionCount", 0);
    realm.ActiveFactionCount = WholeNumberOr<std::int32_t>(f, "activeFactionCount", 0);
    realm.GroupedFactionIds = WholeNumbersOr<std::int32_t>(f, "groupedFactionIds");
    factions.push_back(std::move(realm));
  }
  return factions;
}

// No field is required here. A channel without "udpPort" gets port 0 and so counts as listed but
// not live.
std::vector<ChannelInstance> ReadChannels(const json& list) {
  std::vector<ChannelInstance> channels;
  for (const json& c : list) {
    ChannelInstance channel;
    channel.Address = c.value("address", std::string("127.0.0.1"));
    channel.UdpPort = WholeNumberOr<std::int32_t>(c, "udpPort", 0);
    channel.TcpPort = WholeNumberOr<std::int32_t>(c, "tcpPort", 0);
    channel.ChannelInstanceType = InstanceType(c);
    channel.ChannelId = WholeNumberOr<std::int32_t>(c, "channelId", 0);
    channel.ChannelName = c.value("name", std::string());
    channel.FactionId = WholeNumberOr<std::int32_t>(c, "factionId", 0);
    channel.OnlineCount = WholeNumberOr<std::int32_t>(c, "onlineCount", 0);
    channels.push_back(std::move(channel));
  }
  return channels;
}

// Only the UDP port decides; a channel with just a TCP port is not live.
bool IsLive(const ChannelInstance& channel) { return channel.UdpPort != 0; }

}  // namespace

// Realm and channel share the id 1 and the channel has a port, so ChannelFor(1) finds it in this
// world.
SandboxWorld SandboxWorld::Default() {
  SandboxWorld world;
  FactionInformation realm;
  realm.FactionId = 1;
  realm.FactionName = "Varnhold";
  realm.LaunchDate = "01/01/2026";
  world.Factions.push_back(realm);
  ChannelInstance channel;
  channel.Address = "127.0.0.1";
  channel.UdpPort = 7777;
  channel.ChannelId = 1;
  channel.ChannelName = "Channel 1";
  channel.FactionId = 1;
  world.Channels.push_back(channel);
  world.AssetVersions = {{"android", "1"}, {"ios", "1"}};
  return world;
}

SandboxWorld SandboxWorld::Load(const std::filesystem::path& file) {
  const json doc = json::parse(SandboxCrypto::ReadFile(file));
  SandboxWorld world;
  // Both lists must be present, but either may be empty here, unlike the pack's lists. The
  // remaining keys are optional.
  world.Factions = ReadFactions(doc.at("factions"));
  world.Channels = ReadChannels(doc.at("channels"));
  if (doc.contains("minClientVersion"))
    world.MinClientVersion = doc.at("minClientVersion").get<std::string>();
  world.Maintenance = doc.value("maintenance", false);
  world.AssetVersions = doc.value("assetVersions", std::map<std::string, std::string>{});
  return world;
}

void SandboxWorld::ReportContentVersion(const std::filesystem::path& pack) {
  std::string error;
  const auto file = pack / "catalog.json";
  auto text = engine::ReadFileText(file, error);
  // A failed read skips the parse, so the error text thrown below is the one from the step that
  // failed.
  auto catalog = text ? engine::Catalog::Parse(*text, error) : std::nullopt;
  if (!catalog) throw std::runtime_error("cannot read the content pack's catalog: " + error);
  for (const char* platform : {"android", "ios"}) AssetVersions[platform] = catalog->bundleVersion;
}

// The new list is read and checked in a local first, so a throw leaves the current Factions as
// they were. A pack without the file changes nothing.
void SandboxWorld::UsePackFactions(const std::filesystem::path& pack) {
  const auto file = pack / "factions.json";
  if (!std::filesystem::exists(file)) return;
  std::vector<FactionInformation> factions =
      ReadFactions(json::parse(SandboxCrypto::ReadFile(file)).at("factions"));
  if (factions.empty()) throw std::invalid_argument("the content pack's realm list is empty");
  Factions = std::move(factions);
}

// Works like UsePackFactions: Channels is replaced only after the whole list has been read and
// found not empty.
void SandboxWorld::UsePackChannels(const std::filesystem::path& pack) {
  const auto file = pack / "channels.json";
  if (!std::filesystem::exists(file)) return;
  std::vector<ChannelInstance> channels =
      ReadChannels(json::parse(SandboxCrypto::ReadFile(file)).at("channels"));
  if (channels.empty()) throw std::invalid_argument("the content pack's channel list is empty");
  Channels = std::move(channels);
}

std::vector<ChannelInstance> WithLiveChannels(std::vector<ChannelInstance> listed,
                                              const std::vector<ChannelInstance>& live) {
  for (const ChannelInstance& server : live) {
    // The match is by identity, not by address or port. A listed channel 1 with port 0 is thus
    // replaced by the live channel 1 on port 7777 and keeps its position in the list. Appended
    // servers are searched too, so of two equal live entries the later one stays.
    auto it = std::find(listed.begin(), listed.end(), server);
    if (it == listed.end()) {
      listed.push_back(server);
    } else {
      *it = server;
    }
  }
  return listed;
}

std::vector<ChannelInstance> ChannelsOfRealm(const std::vector<ChannelInstance>& channels,
                                             const std::vector<FactionInformation>& factions,
                                             std::int32_t realm) {
  // For a channel of kind FactionGroup, FactionId holds the group's id, not a realm's. With a
  // group entry 100 that groups realms 1 and 2, a group channel with FactionId 100 is shown to
  // realm 1 but not to realm 3.
  auto inGroup = [&](std::int32_t group) {
    for (const auto& f : factions) {
      if (f.InstanceType != ChannelInstanceType::FactionGroup || f.FactionId != group) continue;
      if (std::find(f.GroupedFactionIds.begin(), f.GroupedFactionIds.end(), realm) !=
          f.GroupedFactionIds.end())
        return true;
    }
    return false;
  };
  std::vector<ChannelInstance> shown;
  for (const ChannelInstance& c : channels) {
    const bool mine = (c.ChannelInstanceType == ChannelInstanceType::Faction && c.FactionId == realm) ||
                      c.ChannelInstanceType == ChannelInstanceType::Open ||
                      (c.ChannelInstanceType == ChannelInstanceType::FactionGroup && inGroup(c.FactionId));
    if (mine) shown.push_back(c);
  }
  return shown;
}

// The kind is compared as well, so a group entry with the same number does not make a realm exist.
bool HasRealm(const std::vector<FactionInformation>& factions, std::int32_t factionId) {
  for (const auto& f : factions) {
    if (f.InstanceType == ChannelInstanceType::Faction && f.FactionId == factionId) return true;
  }
  return false;
}

// Group entries are skipped even when they come first, because an account joins a single realm.
std::int32_t SandboxWorld::DefaultFactionId() const {
  for (const auto& f : Factions) {
    if (f.InstanceType == ChannelInstanceType::Faction) return f.FactionId;
  }
  return 0;
}

// With channel A of realm 1 on port 0, B of realm 1 on 7777 and C of realm 2 on 7778, realm 1 gets
// B, and an unknown realm 3 also gets B, the first live one. The result is a copy, so changing it
// leaves Channels alone.
std::shared_ptr<ChannelInstance> SandboxWorld::ChannelFor(std::int32_t factionId) const {
  auto first = [this](auto wanted) -> std::shared_ptr<ChannelInstance> {
    auto it = std::find_if(Channels.begin(), Channels.end(), wanted);
    return it == Channels.end() ? nullptr : std::make_shared<ChannelInstance>(*it);
  };
  const auto realms = [factionId](const ChannelInstance& c) { return c.FactionId == factionId; };
  // A channel that a server answers on before one that is only listed.
  if (auto channel = first([&](const ChannelInstance& c) { return realms(c) && IsLive(c); })) return channel;
  // A channel without a server is not named: the client would try to reach port 0.
  return first(IsLive);
}

}  // namespace varnhold
