#include "engine/object.h"

namespace engine {

namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : _life(std::make_shared<ObjectLife>()), _instanceId(g_nextInstanceId.fetch_add(1)) {}

Object::Object(std::string name_) : Object() { name = std::move(name_); }

Object::~Object() { MarkDestroyed(); }

}  // namespace engine
