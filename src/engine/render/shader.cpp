/*
 * Hands out small integer ids for property names and turns them back into names. Both directions
 * share one process-wide table under one mutex, where a name's position in the vector is its id.
 */
#include "engine/render/shader.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {
struct PropertyIds {
  std::mutex mutex;
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};
PropertyIds& Ids() {
  static PropertyIds ids;
  return ids;
}
}  // namespace

int Shader::PropertyToID(std::string_view name) {
  PropertyIds& p = Ids();
  std::lock_guard lock(p.mutex);
  // The new id is the count of names so far: the first name gets 0, the next 1, and a known name
  // keeps its own.
  auto [it, added] = p.ids.try_emplace(std::string(name), static_cast<int>(p.names.size()));
  if (added) p.names.emplace_back(name);
  return it->second;
}

std::string Shader::IDToProperty(int id) {
  PropertyIds& p = Ids();
  std::lock_guard lock(p.mutex);
  return id >= 0 && static_cast<std::size_t>(id) < p.names.size() ? p.names[static_cast<std::size_t>(id)]
                                                                  : std::string();
}

}  // namespace engine
