#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace varnhold {

// Readers for the fields of data assets: a missing field keeps its default, a field of the wrong type
// fails the read with a message naming it.
void ReadStringList(const nlohmann::json& j, const char* field, std::vector<std::string>& out);
void ReadString(const nlohmann::json& j, const char* field, std::string& out);

}  // namespace varnhold
