/*
 * Keeps named progress figures in a map that belongs to an engine, and reads them through the
 * getter stored with each. Register and Unregister reach the registry through the owner's engine,
 * while Get, Reset and IsRegistered take the current engine's and look the entry up with Find;
 * with no current engine they act as if nothing were registered.
 */
#include "core/scenes/loading_progress.h"

#include "engine/engine.h"

namespace varnhold {

LoadingProgress& LoadingProgress::Of(engine::Engine& engine) {
  return engine.singletons().Shared<LoadingProgress>();
}

LoadingProgress* LoadingProgress::Current() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  return engine ? &Of(*engine) : nullptr;
}

void LoadingProgress::Register(const std::string& name, engine::Component& owner, std::function<float()> get,
                               std::function<void()> reset) {
  Of(owner.engine())._figures[name] = {engine::Ref<engine::Component>(owner), std::move(get),
                                       std::move(reset)};
}

void LoadingProgress::Register(const std::string& name, engine::Component& owner, float& progress) {
  // Both lambdas hold a reference to the field, so it must live as long as the owner; the owner
  // check in Find keeps them from being called after that.
  Register(
      name, owner, [&progress] { return progress; }, [&progress] { progress = 0; });
}

void LoadingProgress::Unregister(const std::string& name, const engine::Component& owner) {
  auto& figures = Of(owner.engine())._figures;
  auto it = figures.find(name);
  // If a newer owner has taken the name over, the older one's late Unregister leaves that entry.
  if (it != figures.end() && it->second.owner.RawPointer() == &owner) figures.erase(it);
}

const LoadingProgress::Figure* LoadingProgress::Find(const std::string& name) {
  auto it = _figures.find(name);
  if (it == _figures.end()) return nullptr;
  if (!it->second.owner) {
    _figures.erase(it);
    return nullptr;
  }
  return &it->second;
}

float LoadingProgress::Get(const std::string& name) {
  LoadingProgress* registry = Current();
  const Figure* figure = registry ? registry->Find(name) : nullptr;
  return figure && figure->get ? figure->get() : 0.f;
}

void LoadingProgress::Reset(const std::string& name) {
  LoadingProgress* registry = Current();
  const Figure* figure = registry ? registry->Find(name) : nullptr;
  if (figure && figure->reset) figure->reset();
}

float LoadingProgress::Fraction(std::span<const Share> shares) {
  float sum = 0;
  float weights = 0;
  for (const Share& share : shares) {
    sum += share.Weight * Get(share.Name);
    weights += share.Weight;
  }
  // An absent figure adds 0 but keeps its weight: weights 0.3 and 0.2 with the first figure at 1
  // and the second absent give 0.3 / 0.5 = 0.6.
  return weights > 0 ? sum / weights : 0.f;
}

bool LoadingProgress::IsRegistered(const std::string& name) {
  LoadingProgress* registry = Current();
  return registry && registry->Find(name);
}

}  // namespace varnhold
