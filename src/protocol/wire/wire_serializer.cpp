#include "protocol/wire/wire_serializer.h"

namespace varnhold {

WireBuffer& ThreadScratchBuffer() {
  thread_local WireBuffer buffer;
  return buffer;
}

}  // namespace varnhold
