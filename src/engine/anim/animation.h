#pragma once

#include <string>

#include "engine/scene_object.h"

namespace engine {

// The legacy animation player: plays its default clip. Headless: it keeps whether it plays and how often
// it was started.
class Animation : public Component {
 public:
  std::string clip = "Default";
  bool isPlaying() const { return _playing; }
  bool Play() {
    _playing = true;
    ++playCount;
    return true;
  }
  void Stop() { _playing = false; }
  int playCount = 0;

 private:
  bool _playing = false;
};

}  // namespace engine
