/*
 * Reads grid cells out of scene names and bakes them into sceneSplits. SceneNameToPos cuts a name
 * into pieces at underscores and ParseCoordinate turns each piece's digits into a number;
 * BakeSplits rebuilds the list from empty, one entry per name in the same order.
 */
#include "core/definitions/scene_collection.h"

#include <charconv>

namespace varnhold {

namespace {

// A signed decimal integer filling the whole text; 0 when it is not one (an authoring slip, not a crash).
std::int32_t ParseCoordinate(const std::string& text) {
  std::int32_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars accepts a minus sign but not a leading plus.
  if (first != last && *first == '+') ++first;
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return 0;
  return value;
}

}  // namespace

SceneCell SceneCollection::SceneNameToPos(const std::string& sceneName) {
  SceneCell cell;
  std::string part = sceneName;
  // Town_x3_z-2.scene becomes x3_z-2, which sets x to 3 and z to -2 and leaves y alone.
  if (auto underscore = part.find('_'); underscore != std::string::npos) part = part.substr(underscore + 1);
  if (auto dot = part.find('.'); dot != std::string::npos) part = part.substr(0, dot);
  std::size_t start = 0;
  while (start <= part.size()) {
    std::size_t end = part.find('_', start);
    if (end == std::string::npos) end = part.size();
    std::string piece = part.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    const char axis = piece.front();
    // Pieces that do not start with an axis letter are skipped.
    if (axis != 'x' && axis != 'y' && axis != 'z') continue;
    std::string digits;
    for (char c : piece)
      if (c != axis) digits.push_back(c);
    const std::int32_t value = ParseCoordinate(digits);
    if (axis == 'x') cell.x = value;
    if (axis == 'y') cell.y = value;
    if (axis == 'z') cell.z = value;
  }
  return cell;
}

void SceneCollection::BakeSplits() {
  sceneSplits.clear();
  for (const auto& name : names) {
    const SceneCell cell = SceneNameToPos(name);
    sceneSplits.push_back(SceneSplitInfo{name, cell.x, cell.y, cell.z});
  }
}

}  // namespace varnhold
