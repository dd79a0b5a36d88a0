/*
 * Turns members of a parsed JSON object into typed fields and throws when a value has the wrong
 * kind. The call operators look a member up with Find, leave the field alone when that gives
 * nothing, and otherwise check the kind before converting. Bad throws before any assignment, so a
 * refused value leaves its field as it was.
 */
#include "engine/json_fields.h"

#include <limits>

#include "engine/data_asset.h"

namespace engine {

const nlohmann::json* JsonFieldsIn::Find(const char* name) const {
  if (!_j.is_object()) return nullptr;
  auto it = _j.find(name);
  // Null is folded into absent here, so callers need only one pointer test.
  return it == _j.end() || it->is_null() ? nullptr : &*it;
}

void JsonFieldsIn::operator()(const char* name, bool& v) const {
  if (const nlohmann::json* m = Find(name)) v = ReadBool(*m, name);
}

void JsonFieldsIn::operator()(const char* name, std::int32_t& v) const {
  if (const nlohmann::json* m = Find(name)) v = ReadInt(*m, name);
}

void JsonFieldsIn::operator()(const char* name, float& v) const {
  if (const nlohmann::json* m = Find(name)) v = ReadFloat(*m, name);
}

void JsonFieldsIn::operator()(const char* name, std::string& v) const {
  if (const nlohmann::json* m = Find(name)) {
    if (!m->is_string()) Bad(name, "a text");
    v = m->get<std::string>();
  }
}

void JsonFieldsIn::Bad(const char* name, const char* expected) const {
  throw DataAssetError(std::string(_kind) + " member '" + name + "' is not " + expected);
}

bool JsonFieldsIn::ReadBool(const nlohmann::json& m, const char* name) const {
  if (!m.is_boolean()) Bad(name, "true or false");
  return m.get<bool>();
}

std::int32_t JsonFieldsIn::ReadInt(const nlohmann::json& m, const char* name) const {
  // Unsigned values go first because the library reports them as integers too:
  // 18446744073709551615 read as signed 64-bit would become -1 and pass the range test below.
  if (m.is_number_unsigned()) {
    const auto u = m.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) Bad(name, "a 32-bit number");
    return static_cast<std::int32_t>(u);
  }
  if (m.is_number_integer()) {
    const auto i = m.get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
      Bad(name, "a 32-bit number");
    return static_cast<std::int32_t>(i);
  }
  // A value such as 2.5 ends here; Bad never returns, so no result is needed.
  Bad(name, "a whole number");
}

float JsonFieldsIn::ReadFloat(const nlohmann::json& m, const char* name) const {
  if (!m.is_number()) Bad(name, "a number");
  return m.get<float>();
}

const nlohmann::json& JsonFieldsIn::Array(const nlohmann::json& m, const char* name) const {
  if (!m.is_array()) Bad(name, "a list");
  return m;
}

}  // namespace engine
