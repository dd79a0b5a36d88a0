#include "ui/framework/ui_hooks.h"

namespace varnhold {

std::function<void(const std::string&)>& UiHooks::PlayEventSound() {
  static std::function<void(const std::string&)> f;
  return f;
}

std::function<std::string(std::int64_t)>& UiHooks::ItemCountNotation() {
  static std::function<std::string(std::int64_t)> f;
  return f;
}

std::function<std::shared_ptr<engine::Sprite>(const InventorySlot&)>& UiHooks::ItemIcon() {
  static std::function<std::shared_ptr<engine::Sprite>(const InventorySlot&)> f;
  return f;
}

std::function<void()>& UiHooks::AllowMovement() {
  static std::function<void()> f;
  return f;
}

void UiHooks::PlaySound(const std::string& eventName) {
  if (auto& f = PlayEventSound()) f(eventName);
}

std::string UiHooks::FormatItemCount(std::int64_t count) {
  if (auto& f = ItemCountNotation()) return f(count);
  return std::to_string(count);
}

void UiHooks::ResetAll() {
  PlayEventSound() = nullptr;
  ItemCountNotation() = nullptr;
  ItemIcon() = nullptr;
  AllowMovement() = nullptr;
}

}  // namespace varnhold
