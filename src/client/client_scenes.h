#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "net/session_client.h"

namespace varnhold {

class StartupPlayerLoader;

// How the client's scenes are set up: the build settings of the start-up scene and the common scene.
struct ClientOptions {
  // The account service, ending in "/".
  std::string AuthUrl;
  std::string LeaderboardUrl;
  // Makes the session client of a channel; a client that only holds its parameters when empty.
  SessionClientFactory SessionClients;
  // The device identifier; the platform's when empty.
  std::function<std::string()> DeviceIdProvider;
  // The map definitions the spawned player's map is looked up among.
  std::vector<std::string> MapAddresses = {"Assets/Data/Maps/SaltreedMarsh.asset"};
  // What the stand-in Google and Apple sign-ins hand out (empty: the player cancelled).
  std::string GoogleToken = "google-player";
  std::string AppleToken = "apple-player";
  // Told when the player has entered a map.
  std::function<void(const std::string&)> OnEnteredMap;
};

// The scenes of the client, as builders: "LoadGame" (the start-up scene), "Common" (the managers) and
// the scenes of the sample pack's collection ("LoginMenu", "GameScene", "HUD", "LoadScene",
// "LoadingSimple", "CreateCharacter").
struct ClientScenes {
  static constexpr const char* kStartupScene = "LoadGame";
  static void Register(engine::Engine& engine, std::shared_ptr<const ClientOptions> options);
  // Opens the start-up scene in place of everything loaded.
  static void Start(engine::Engine& engine);
  // The player loader of the common scene now loaded, or null.
  static StartupPlayerLoader* PlayerLoader();
};

}  // namespace varnhold
