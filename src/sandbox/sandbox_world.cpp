#include "sandbox/sandbox_world.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/content_pack.h"
#include "sandbox/sandbox_crypto.h"
#include "shared/text/enum_traits.h"

namespace varnhold {

using nlohmann::json;

namespace {

ChannelInstanceType InstanceType(const json& j) {
  const std::string name = j.value("instanceType", std::string("Faction"));
  for (const auto& m : EnumTraits<ChannelInstanceType>::Members()) {
    if (name == m.Name) return m.Value;
  }
  throw std::invalid_argument("Unknown instance type \"" + name + "\"");
}

std::vector<FactionInformation> ReadFactions(const json& list) {
  std::vector<FactionInformation> factions;
  for (const json& f : list) {
    FactionInformation realm;
    realm.FactionId = f.at("id").get<std::int32_t>();
    realm.FactionName = f.value("name", std::string());
    realm.InstanceType = InstanceType(f);
    realm.LaunchDate = f.value("launchDate", std::string());
    realm.MinChannelCount = f.value("minChannelCount", 0);
    realm.FactionCount = f.value("factionCount", 0);
    realm.ActiveFactionCount = f.value("activeFactionCount", 0);
    realm.GroupedFactionIds = f.value("groupedFactionIds", std::vector<std::int32_t>{});
    factions.push_back(std::move(realm));
  }
  return factions;
}

}  // namespace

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
  world.Factions = ReadFactions(doc.at("factions"));
  for (const json& c : doc.at("channels")) {
    ChannelInstance channel;
    channel.Address = c.value("address", std::string("127.0.0.1"));
    channel.UdpPort = c.value("udpPort", 0);
    channel.TcpPort = c.value("tcpPort", 0);
    channel.ChannelInstanceType = InstanceType(c);
    channel.ChannelId = c.value("channelId", 0);
    channel.ChannelName = c.value("name", std::string());
    channel.FactionId = c.value("factionId", 0);
    channel.OnlineCount = c.value("onlineCount", 0);
    world.Channels.push_back(std::move(channel));
  }
  if (doc.contains("minClientVersion")) world.MinClientVersion = doc.at("minClientVersion").get<std::string>();
  world.Maintenance = doc.value("maintenance", false);
  world.AssetVersions = doc.value("assetVersions", std::map<std::string, std::string>{});
  return world;
}

void SandboxWorld::ReportContentVersion(const std::filesystem::path& pack) {
  std::string error;
  const auto file = pack / "catalog.json";
  auto text = engine::ReadFileText(file, error);
  auto catalog = text ? engine::Catalog::Parse(*text, error) : std::nullopt;
  if (!catalog) throw std::runtime_error("cannot read the content pack's catalog: " + error);
  for (const char* platform : {"android", "ios"}) AssetVersions[platform] = catalog->bundleVersion;
}

void SandboxWorld::UsePackFactions(const std::filesystem::path& pack) {
  const auto file = pack / "factions.json";
  if (!std::filesystem::exists(file)) return;
  std::vector<FactionInformation> factions =
      ReadFactions(json::parse(SandboxCrypto::ReadFile(file)).at("factions"));
  if (factions.empty()) throw std::invalid_argument("the content pack's realm list is empty");
  Factions = std::move(factions);
}

bool HasRealm(const std::vector<FactionInformation>& factions, std::int32_t factionId) {
  for (const auto& f : factions) {
    if (f.InstanceType == ChannelInstanceType::Faction && f.FactionId == factionId) return true;
  }
  return false;
}

std::int32_t SandboxWorld::DefaultFactionId() const {
  for (const auto& f : Factions) {
    if (f.InstanceType == ChannelInstanceType::Faction) return f.FactionId;
  }
  return 0;
}

std::shared_ptr<ChannelInstance> SandboxWorld::ChannelFor(std::int32_t factionId) const {
  for (const auto& c : Channels) {
    if (c.FactionId == factionId) return std::make_shared<ChannelInstance>(c);
  }
  return Channels.empty() ? nullptr : std::make_shared<ChannelInstance>(Channels.front());
}

}  // namespace varnhold
