#pragma once

#include <memory>
#include <string>

#include "shared/characters/character_data.h"

namespace varnhold {

// The character creation screen as its name field sees it. The screen's root component (built in a
// module above this one) implements it; the name field finds it among its ancestors.
class ICharacterCreationScreen {
 public:
  virtual ~ICharacterCreationScreen() = default;
  // The record being created; null until the screen has made it.
  virtual std::shared_ptr<CharacterData> CreationRecord() const = 0;
  // Stores the name as the record's (through the preview's appearance component).
  virtual void UpdateName(const std::string& name) = 0;
};

}  // namespace varnhold
