#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "net/net_transport.h"
#include "net/session_client.h"
#include "shared/account/sign_in_records.h"

namespace varnhold {

// How the client's scenes are set up: the build settings of the start-up scene and the common scene.
struct ClientOptions {
  // The account service, ending in "/".
  std::string AuthUrl;
  std::string LeaderboardUrl;
  // The news service, ending in "/"; the account service's when empty.
  std::string NewsUrl;
  // Makes the session client of a channel; a client that only holds its parameters when empty.
  SessionClientFactory SessionClients;
  // The device identifier; the platform's when empty.
  std::function<std::string()> DeviceIdProvider;
  // The game-server connection's time-outs.
  TransportSettings SessionTransport;
  // The player's accounts on the stand-in Google and Apple sign-ins of this machine (an empty identity:
  // none, so a sign-in is cancelled), and who issues their identity tokens (the account service's test
  // identity provider; without one the platforms hand out no token).
  std::string GoogleIdentity = "google-player";
  std::string GoogleEmail;
  std::string AppleIdentity = "apple-player";
  std::string AppleEmail;
  std::function<std::string(AuthType, const std::string& identity, const std::string& email)> IssueIdentityToken;
  // The store page that the invalid-version dialog's Download opens.
  std::string StorePageUrl = "market://details?id=com.varnhold.client";
  // Told when the player has entered a map.
  std::function<void(const std::string&)> OnEnteredMap;
};

// The scenes of the client, as builders: "LoadGame" (the start-up scene), "Common" (the managers) and
// the scenes of the sample pack's collection ("LoginMenu", "GameScene", "HUD", "LoadScene",
// "LoadingSimple", "CreateCharacter") and the screens ("ChangeAvatarWindow").
struct ClientScenes {
  static constexpr const char* kStartupScene = "LoadGame";
  static void Register(engine::Engine& engine, std::shared_ptr<const ClientOptions> options);
  // Puts the scripted Google and Apple sign-ins of the options in place of the phone's.
  static void InstallSignInPlatforms(const std::shared_ptr<const ClientOptions>& options);
  // Opens the start-up scene in place of everything loaded.
  static void Start(engine::Engine& engine);
};

}  // namespace varnhold
