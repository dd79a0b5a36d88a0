/*
 * Gives a map entity set a fresh Guid, replacing the old.
 */
#include "world/authoring/map_entity.h"

#include "shared/util/guid.h"

namespace varnhold {

void MapEntitySet::RegenerateGuid() { MapEntitySetGuid = Guid::NewGuid().ToString('D'); }

}  // namespace varnhold
