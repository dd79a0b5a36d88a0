/*
 * Equality and hashing for instance map configurations.
 */
#include "shared/map/map_data_definition.h"

#include "shared/text/hash_utils.h"

namespace varnhold {

bool operator==(const InstanceMapConfigData& a, const InstanceMapConfigData& b) {
  return a.MapInstanceType == b.MapInstanceType && a.MapId == b.MapId && a.ConfigId == b.ConfigId &&
         a.MapLoginType == b.MapLoginType && a.DestroyImmediately == b.DestroyImmediately &&
         a.InstanceExitPointGuid == b.InstanceExitPointGuid && a.MapEntities == b.MapEntities;
}

// Uses just two of the fields that equality compares, so equal configurations hash alike; those
// differing only elsewhere collide.
std::int32_t InstanceMapConfigData::GetHashCode() const { return HashCombine(MapId, ConfigId); }

}  // namespace varnhold
