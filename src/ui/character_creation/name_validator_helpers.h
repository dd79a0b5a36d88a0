#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnhold {

// Why a character name was refused.
enum class InvalidReason : std::int32_t {
  Length = 0,
  Characters = 1,
  FilteredWords = 2,
  NameExists = 3,
  ServerTimeout = 4,
};

// The local rules of character names, shared by the creation screen and the rename item. Main thread.
class NameValidatorHelpers {
 public:
  // ASCII letters and digits only, over the whole text (a trailing line break does not pass).
  static constexpr const char* Regex = "\\A[a-zA-Z0-9]*\\z";

  // Whether one typed character may be part of a name.
  static bool ValidateChar(char32_t c);
  // False for an empty name; else whether its length in UTF-16 units is within the name limits.
  static bool ValidateNameLength(std::string_view name);
  static bool ValidateName(std::string_view name, InvalidReason& reason);
  // The rules in order, the first failure deciding the reason: length, characters, filtered words. A
  // valid name leaves the reason at Length.
  static bool ValidateNameInternal(std::string_view name, InvalidReason& reason);
  static void GetInvalidReasonMessage(InvalidReason reason, std::string& title, std::string& message);
  // The common dialog with the title and message and one "OK" button; a tap outside closes it.
  static void ShowPopup(const std::string& title, const std::string& message);
  // The local rules with a popup on failure; never asks the server.
  static bool ValidateNameAndShowPopup(std::string_view name);

  NameValidatorHelpers() = delete;
};

}  // namespace varnhold
