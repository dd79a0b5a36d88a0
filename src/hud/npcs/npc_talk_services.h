#pragma once

namespace varnhold {

// The new-player helper's text on the HUD, which an NPC talk puts aside while it holds the screen. The
// helper registers itself in the engine's singleton slot of this interface; without one no helper text
// shows.
class IHelperHudText {
 public:
  virtual ~IHelperHudText() = default;
  static IHelperHudText* Instance();

  virtual bool IsShowingOnHud() const = 0;
  virtual void ShowHideOnHud(bool show) = 0;
};

}  // namespace varnhold
