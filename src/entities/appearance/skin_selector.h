#pragma once

#include <array>
#include <cstdint>

#include "engine/scene_object.h"

namespace varnhold {

// The skin tones a character body can take, in record order.
enum class Skin : std::int32_t { White = 0, Brown = 1, Black = 2 };

// The body's skin tone as its skin-dependent parts read it.
class SkinSelector : public engine::Component {
 public:
  static constexpr std::array<Skin, 3> AllTypes{Skin::White, Skin::Brown, Skin::Black};
  Skin SelectedSkin = Skin::White;
};

}  // namespace varnhold
