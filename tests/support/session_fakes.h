/*
 * Provides two recorders for session tests: a world layer that logs requests as text, and a
 * session client that counts calls and keeps sent packets. Tests set some public fields to steer
 * the answers, then read others to see what the code under test did. Neither recorder opens a
 * connection or raises events on its own.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "net/session_client.h"
#include "net/session_world.h"
#include "shared/packets/client_packet.h"

namespace vhtest {

// Stands in for the world layer: records what the session asks of it, in order.
class RecordingSessionWorld : public engine::Component, public varnhold::ISessionWorld {
 public:
  // Registers itself under ISessionWorld.
  void Awake() override;

  void ShowLoadingScreenForMapChange() override { Calls.push_back("loading screen"); }
  void ClearGuidePath() override { Calls.push_back("guide path"); }
  void ResetEntityManagers() override { Calls.push_back("reset managers"); }
  void KillCurrentHelper() override { Calls.push_back("kill helper"); }
  engine::Routine LoadAfterPlayerDataReceived() override;
  std::optional<varnhold::Guid> LocalPlayerServerGuid() const override { return LocalPlayer; }
  engine::Routine DownloadBundles(std::vector<std::string> keys, bool showDownloadProgress) override;
  engine::Routine LoadInitialScenes(std::vector<std::string> names) override;
  void SetupCreateCharacterLighting() override { Calls.push_back("lighting"); }
  // Knows a single layer: true for "Loading" while LoadingLayer is set, false for other names.
  // UnloadSceneByLayer records its call but leaves that flag alone.
  bool IsSceneLayerLoaded(const std::string& layer) const override { return layer == "Loading" && LoadingLayer; }
  void FadeInSceneFade() override { Calls.push_back("fade in"); }
  void UnloadSceneByLayer(const std::string& layer) override { Calls.push_back("unload " + layer); }

  int Count(const std::string& call) const;

  std::vector<std::string> Calls;
  // Empty until a test sets it, so the session sees no local player by default.
  std::optional<varnhold::Guid> LocalPlayer;
  bool LoadingLayer = true;
  // The player load fails with this text when set.
  std::optional<std::string> LoadFailure;
};

// A session client that records what the manager does with it; "connected" decides whether sends go out.
class RecordingSessionClient : public varnhold::ISessionClient {
 public:
  explicit RecordingSessionClient(varnhold::SessionClientParameters parameters) : _parameters(std::move(parameters)) {}

  const varnhold::SessionClientParameters& Parameters() const override { return _parameters; }
  void Connect() override { ++Connects; }
  void SendPacket(std::shared_ptr<varnhold::ClientPacket> message) override {
    // A packet sent while Connected is false is dropped, not queued, so it does not show up in
    // Sent later.
    if (Connected) Sent.push_back(std::move(message));
  }
  void Disconnect(bool raiseEvent) override { Disconnects.push_back(raiseEvent); }
  void PollEvents() override { ++Polls; }
  void SendAuth() override { ++Auths; }
  void SetIdleState(bool idle) override { Idle = idle; }
  varnhold::Guid ServerGuid() const override { return Server; }
  varnhold::TimeSpan ServerTimeOffset() const override { return Offset; }

  // Starts true and is left to the test to change; Connect and Disconnect record their calls
  // without touching it.
  bool Connected = true;
  int Connects = 0;
  int Polls = 0;
  int Auths = 0;
  // Empty until SetIdleState is called, which tells no call apart from a call with false.
  std::optional<bool> Idle;
  std::vector<bool> Disconnects;
  std::vector<std::shared_ptr<varnhold::ClientPacket>> Sent;
  varnhold::Guid Server;
  varnhold::TimeSpan Offset;

 private:
  varnhold::SessionClientParameters _parameters;
};

}  // namespace vhtest
