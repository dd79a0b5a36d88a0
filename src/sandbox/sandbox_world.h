#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shared/account/sign_in_records.h"

namespace varnhold {

// The game data the account service answers from: realms, channels, the version rule and the asset
// versions. Read from "world.json" in the data folder; a built-in single-realm world without one.
struct SandboxWorld {
  std::vector<FactionInformation> Factions;
  std::vector<ChannelInstance> Channels;
  std::optional<std::string> MinClientVersion;
  bool Maintenance = false;
  // Per platform name ("android", "ios"): the content version text.
  std::map<std::string, std::string> AssetVersions;

  static SandboxWorld Default();
  // Throws on a file that is not such a world (nlohmann::json errors or std::invalid_argument).
  static SandboxWorld Load(const std::filesystem::path& file);

  // The content pack's own version (its catalog's), for every platform, so a client of that pack finds
  // its bundles current. Throws std::runtime_error naming the catalog when it cannot be read.
  void ReportContentVersion(const std::filesystem::path& pack);

  // The realms of the content pack's "factions.json" (the form of world.json's "factions") in place of
  // these, when the pack has that file. Throws like Load on a file that is no such list, or an empty one.
  void UsePackFactions(const std::filesystem::path& pack);
  // The channels of the content pack's "channels.json" (the form of world.json's "channels") in place of
  // these, when the pack has that file. Throws like Load on a file that is no such list, or an empty one.
  void UsePackChannels(const std::filesystem::path& pack);
  // The realm new accounts join: the first Faction entry, else 0.
  std::int32_t DefaultFactionId() const;
  // The first channel of the realm that a server answers on (it has a port), else the first such channel
  // of any realm, else null: a channel no server answers on is never named.
  std::shared_ptr<ChannelInstance> ChannelFor(std::int32_t factionId) const;
};

// The listed channels with each live one (a game server's own) in place of the entry it is (by kind,
// channel and realm); live ones that are not listed come after them.
std::vector<ChannelInstance> WithLiveChannels(std::vector<ChannelInstance> listed,
                                              const std::vector<ChannelInstance>& live);
// The channels a player of the realm may list and switch to: its realm's, those of the realm groups it
// belongs to, and the open ones.
std::vector<ChannelInstance> ChannelsOfRealm(const std::vector<ChannelInstance>& channels,
                                             const std::vector<FactionInformation>& factions, std::int32_t realm);

// Whether a Faction entry of the list has that id.
bool HasRealm(const std::vector<FactionInformation>& factions, std::int32_t factionId);

}  // namespace varnhold
