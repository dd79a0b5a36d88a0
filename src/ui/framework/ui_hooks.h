#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/widgets.h"
#include "shared/inventory/inventory_slot.h"

namespace varnhold {

// What the common widgets need from subsystems built above them (sound, inventory presentation); each
// installs its part when it starts. Main thread only.
struct UiHooks {
  // Plays a named sound event; nothing until the sound manager installs itself.
  static std::function<void(const std::string&)>& PlayEventSound();
  // The item-count notation of the inventory; plain decimal until the inventory installs its own.
  static std::function<std::string(std::int64_t)>& ItemCountNotation();
  // The icon of a slot's item; none until the item definitions install their lookup.
  static std::function<std::shared_ptr<engine::Sprite>(const InventorySlot&)>& ItemIcon();
  // Called when the server's information messages have been shown (the input manager allows
  // movement again).
  static std::function<void()>& AllowMovement();

  static void PlaySound(const std::string& eventName);
  static std::string FormatItemCount(std::int64_t count);
  static void ResetAll();
};

}  // namespace varnhold
