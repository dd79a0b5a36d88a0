/*
 * Each accessor passes its own interface type to the service registry, so callers reach the
 * implementation without naming its class.
 */
#include "entities/npcs/npc_services.h"

#include "entities/characters/character_services.h"

namespace varnhold {

INpcInvaderPopup* INpcInvaderPopup::Instance() { return RegisteredService<INpcInvaderPopup>(); }

INpcTradeDialogs* INpcTradeDialogs::Instance() { return RegisteredService<INpcTradeDialogs>(); }

IEnemyInfoPopup* IEnemyInfoPopup::Instance() { return RegisteredService<IEnemyInfoPopup>(); }

}  // namespace varnhold
