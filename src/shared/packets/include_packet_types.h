#pragma once

#include <cstdint>

#include "shared/packets/packet_type_util.h"

namespace varnhold {

// Registers every client-to-server class with its id, once per process.
class ClientIncludePacketTypes {
 public:
  static void Include(IPacketTypeUtil& packetTypeUtil);

 private:
  static bool _initialised;
};

// Registers every server-to-client class with its id, once per process, then the subtypes that a
// model-driven codec would have to be told about.
class ServerIncludePacketTypes {
 public:
  static void Include(IPacketTypeUtil& packetTypeUtil);
  // Declares the quest-node progress subtypes under their base; with no model (the client) does nothing.
  static void IncludeSubTypes(RuntimeTypeModel* model);

  template <typename TBase, typename TSub>
  static void AddSubType(RuntimeTypeModel& model, std::int32_t tag) {
    model.AddSubType(typeid(TBase), tag, typeid(TSub));
  }

 private:
  static bool _initialised;
};

}  // namespace varnhold
