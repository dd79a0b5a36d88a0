#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entities/players/player_pvp_controller.h"
#include "entities/players/player_world.h"
#include "hud/pvp/pvp_skull_views.h"
#include "net/network_manager.h"

namespace varnhold {

// A player's body as the pool hands it out: the entity link and, below it, the skull view with its icons.
struct SkullBody {
  engine::SceneObject* body = nullptr;
  NetworkEntityComponent* link = nullptr;
  CharacterPvpSkullUiView* view = nullptr;
};

// The players of the PvP views' tests: a real player manager with skull levels, the local player and
// others with their PvP state, homes and guilds as the test sets them.
class PvpViews : public PlayerWorld {
 protected:
  static Json Level(std::int32_t threshold, const std::string& zone) {
    return Json{{"PvpZoneType", zone}, {"ThreatAmountForLevel", threshold}};
  }

  // The levels with names "L<threshold>" (the invader "Invader") and an icon each.
  PvpSkullDefinitionManager& Skulls(const std::vector<std::pair<std::int32_t, std::string>>& levels) {
    std::vector<Json> data;
    for (const auto& [threshold, zone] : levels) data.push_back(Level(threshold, zone));
    PvpSkullDefinitionManager& manager = LoadSkullLevels(data);
    for (const auto& level : manager.PvpSkullLevels()) {
      const auto& d = level->PvpSkullLevelDefinitionData;
      level->Name = d.PvpZoneType == PlayerPvpZoneType::Invader
                        ? "Invader"
                        : "L" + std::to_string(d.ThreatAmountForLevel);
      level->Icon.Name = "Skull";
      level->Icon.Atlas = "Icons";
    }
    return manager;
  }

  static void AddPvp(PlayerEntity& player) { player.AddController(std::make_shared<PlayerPvpController>()); }
  static PlayerPvpController& Pvp(const Player& player) {
    return *player.entity->GetController<PlayerPvpController>();
  }

  SkullBody MakeSkullBody() {
    SkullBody b;
    b.body = &world.Engine().CreateObject("Body");
    b.link = &b.body->AddComponent<NetworkEntityComponent>();
    engine::SceneObject& root = world.Engine().CreateObject("PvpSkull", b.body);
    root.SetActive(false);
    b.view = &root.AddComponent<CharacterPvpSkullUiView>();
    b.view->_skull = &world.Engine().CreateObject("Skull", &root).AddComponent<engine::Image>();
    b.view->_retaliationIcon = &world.Engine().CreateObject("Retaliation", &root);
    b.view->_attackerIcon = &world.Engine().CreateObject("Attacker", &root);
    b.view->_friendlyIcon = &world.Engine().CreateObject("Friendly", &root);
    root.SetActive(true);
    return b;
  }

  // Realms 1 and 2; the player's home realm, and the channel's.
  void SetRealm(PlayerEntity& player, std::int32_t home) {
    auto realm = std::make_shared<FactionInformation>();
    realm->FactionId = home;
    player.HomeFaction = realm;
  }
  void SetChannelRealm(std::int32_t realmId) {
    auto realm = std::make_shared<FactionInformation>();
    realm->FactionId = realmId;
    world.Network().CurrentFaction = realm;
  }
};

}  // namespace varnhold
