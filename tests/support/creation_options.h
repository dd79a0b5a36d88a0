#pragma once

#include <string>
#include <vector>

#include "core/definitions/data_assets.h"

namespace vhtest {

// Options of one kind for the character creation data: one per colour, each with the same styles,
// addressed "<kind>/c<colour>/s<style>".
inline std::vector<varnhold::OptionWithColour> CreationOptions(const std::string& kind, int colours,
                                                               int styles) {
  std::vector<varnhold::OptionWithColour> options;
  for (int c = 0; c < colours; ++c) {
    varnhold::OptionWithColour option{static_cast<varnhold::OptionColour>(c), {}};
    for (int s = 0; s < styles; ++s)
      option.MeshSlotPaths.push_back(kind + "/c" + std::to_string(c) + "/s" + std::to_string(s));
    options.push_back(option);
  }
  return options;
}

// One gender's creation data with three skins: tops of 4 colours x 2 styles, trousers of 3 x 3, hair of
// 5 colours and the given number of styles.
inline varnhold::ClassCharacterData CreationGender(int hairStyles) {
  varnhold::ClassCharacterData data;
  data.SkinMaterials = {"Skin0", "Skin1", "Skin2"};
  data.TopOptions = CreationOptions("Top", 4, 2);
  data.PantsOptions = CreationOptions("Pants", 3, 3);
  data.HairOptions = CreationOptions("Hair", 5, hairStyles);
  return data;
}

}  // namespace vhtest
