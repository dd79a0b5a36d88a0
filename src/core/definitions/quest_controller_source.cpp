/*
 * Looks up the registered quest-controller source in the current engine, giving null when there is
 * no engine.
 */
#include "core/definitions/quest_controller_source.h"

#include "engine/engine.h"

namespace varnhold {

IQuestControllerSource* IQuestControllerSource::Registered() {
  engine::Engine* e = engine::Engine::TryCurrent();
  if (!e) return nullptr;
  return e->singletons().GetKept<IQuestControllerSource>();
}

}  // namespace varnhold
