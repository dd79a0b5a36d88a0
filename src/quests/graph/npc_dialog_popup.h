#pragma once

#include <functional>
#include <memory>
#include <string>

namespace varnhold {

class Npc;

// One page of an NPC talk: the NPC's words, a hint line and the player's reply (empty: none). Continue
// is called once when the player continues past the last page.
struct NpcDialogPage {
  varnhold::Npc* Npc = nullptr;
  std::string Message;
  std::string Instruction;
  std::string Response;
  std::function<void()> Continue;
};

// The NPC talk popup as the dialog pages use it; the popup registers itself under this interface in the
// engine's singleton slots. A page that does not close it leaves it open for the next page.
class INpcDialogPopup {
 public:
  virtual ~INpcDialogPopup() = default;
  // Shows the page (a popup already open shows it in place of the last one).
  virtual void ShowPage(NpcDialogPage page) = 0;
  // Closes the popup, ending the NPC camera and restoring the HUD.
  virtual void Hide() = 0;

  // The registered popup, or null.
  static INpcDialogPopup* Registered();
};

}  // namespace varnhold
