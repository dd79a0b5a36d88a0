#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/world_console_lines.h"
#include "engine/scene_object.h"

namespace varnhold {

class LoadingGame;

// What a player would see, as text: one line whenever the loading text or bar, the loading hint, the
// version label, the popup shown, the screen, the entered map, a cinematic's caption or skip hint or the
// new-player helper's text changes, and the world's lines as they happen (WorldConsoleLines). Lives on a kept
// object, so it outlasts reloads.
class ConsoleView : public engine::Component {
 public:
  std::function<void(const std::string&)> Sink;
  // Every line printed, in order.
  std::vector<std::string> Lines;

  void LateUpdate() override;
  void OnDestroy() override;
  // Looks at the client now (also called every frame).
  void Observe();

  static LoadingGame* FindLoadingGame(engine::Engine& engine);
  const WorldConsoleLines& World() const { return _world; }

 private:
  void Emit(std::string& last, const std::string& now);
  void Print(const std::string& line);

  std::string _screen, _loading, _hint, _version, _popup, _info, _map, _zone, _caption, _skipHint, _helper;
  WorldConsoleLines _world{[this](const std::string& line) { Print(line); }};
};

}  // namespace varnhold
