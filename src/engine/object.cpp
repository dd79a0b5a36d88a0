/*
 * Gives each new object a life block shared with its handles and an id from an atomic counter,
 * then ends that life in the destructor so leftover handles test empty.
 */
#include "engine/object.h"

#include "engine/object_memory.h"

namespace engine {

namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object()
    : _life(std::allocate_shared<ObjectLife>(ObjectMemoryAllocator<ObjectLife>())),
      _instanceId(g_nextInstanceId.fetch_add(1)) {}

Object::Object(std::string name_) : Object() { name = std::move(name_); }

Object::~Object() { MarkDestroyed(); }

void* Object::operator new(std::size_t size) { return AllocateObjectMemory(size); }

void Object::operator delete(void* memory, std::size_t size) noexcept { FreeObjectMemory(memory, size); }

}  // namespace engine
