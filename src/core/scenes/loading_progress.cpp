#include "core/scenes/loading_progress.h"

#include <map>

namespace varnhold {

namespace {
struct Figure {
  engine::Ref<engine::Component> owner;
  std::function<float()> get;
  std::function<void()> reset;
};
std::map<std::string, Figure>& Figures() {
  static std::map<std::string, Figure> figures;
  return figures;
}
}  // namespace

void LoadingProgress::Register(const std::string& name, engine::Component& owner, std::function<float()> get,
                               std::function<void()> reset) {
  Figures()[name] = {engine::Ref<engine::Component>(owner), std::move(get), std::move(reset)};
}

void LoadingProgress::Unregister(const std::string& name, const engine::Component& owner) {
  auto it = Figures().find(name);
  if (it != Figures().end() && it->second.owner.RawPointer() == &owner) Figures().erase(it);
}

float LoadingProgress::Get(const std::string& name) {
  auto it = Figures().find(name);
  if (it == Figures().end() || !it->second.owner || !it->second.get) return 0;
  return it->second.get();
}

void LoadingProgress::Reset(const std::string& name) {
  auto it = Figures().find(name);
  if (it == Figures().end() || !it->second.owner || !it->second.reset) return;
  it->second.reset();
}

}  // namespace varnhold
