#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnhold {

// Standard base64 with padding (the stored form of file bytes in data assets).
std::string EncodeBase64(const std::vector<std::uint8_t>& bytes);
// None for text that is not canonical padded base64.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace varnhold
