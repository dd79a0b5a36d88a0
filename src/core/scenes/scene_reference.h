#pragma once

#include <string>

namespace varnhold {

// Names a scene in scene and asset data.
struct SceneReference {
  std::string m_Name;
  std::string m_Path;

  const std::string& name() const { return m_Name; }
  const std::string& path() const { return m_Path; }

  friend bool operator==(const SceneReference&, const SceneReference&) = default;
};

}  // namespace varnhold
