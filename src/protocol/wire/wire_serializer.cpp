/*
 * Lends one reusable buffer per thread to the outermost scratch user, while a nested user on that
 * thread gets its own.
 */
#include "protocol/wire/wire_serializer.h"

namespace varnhold {

namespace {
thread_local WireBuffer t_scratch;
thread_local bool t_scratchInUse = false;
}  // namespace

ScratchWireBuffer::ScratchWireBuffer() : _buffer(&_own), _leased(!t_scratchInUse) {
  if (_leased) {
    t_scratchInUse = true;
    t_scratch.Clear();
    _buffer = &t_scratch;
  }
}

ScratchWireBuffer::~ScratchWireBuffer() {
  if (_leased) t_scratchInUse = false;
}

}  // namespace varnhold
