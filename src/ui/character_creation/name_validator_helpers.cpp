/*
 * Applies the local name rules and turns a failed one into text for a dialog. Each check stops at
 * the first broken rule and reports it as a reason, which is then mapped to a title and message.
 * Nothing here contacts the server.
 */
#include "ui/character_creation/name_validator_helpers.h"

#include <memory>

#include "core/services/profanity_filter.h"
#include "shared/characters/player_constants.h"
#include "shared/packets/info_types.h"
#include "shared/text/attributes.h"
#include "shared/text/text_utils.h"
#include "shared/util/logger.h"
#include "ui/dialogs/common_dialogs.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

// The pattern is built once, on the first call, and then shared by the single-character and
// whole-name checks.
const varnhold::Regex& NamePattern() {
  static const varnhold::Regex pattern(NameValidatorHelpers::Regex);
  return pattern;
}

}  // namespace

bool NameValidatorHelpers::ValidateChar(char32_t c) {
  std::string text;
  AppendUtf8(text, c);
  return NamePattern().IsMatch(text);
}

bool NameValidatorHelpers::ValidateNameLength(std::string_view name) {
  if (name.empty()) return false;
  // Counts UTF-16 units, not bytes, so a character outside the basic plane counts as two. The
  // upper limit is three more than the one the name generator keeps to.
  const std::size_t length = Utf16Length(name);
  return length >= static_cast<std::size_t>(PlayerConstants::MinimumNameLength) &&
         length <= static_cast<std::size_t>(PlayerConstants::MaximumNameLength);
}

bool NameValidatorHelpers::ValidateName(std::string_view name, InvalidReason& reason) {
  return ValidateNameInternal(name, reason);
}

bool NameValidatorHelpers::ValidateNameInternal(std::string_view name, InvalidReason& reason) {
  // Set before the first test so that the early return already carries the right reason. A
  // two-character name such as "a!" is therefore reported for its length, not its characters.
  // Since success leaves this value too, callers must look at the result before the reason.
  reason = InvalidReason::Length;
  if (!ValidateNameLength(name)) return false;
  if (!NamePattern().IsMatch(name)) {
    reason = InvalidReason::Characters;
    return false;
  }
  if (ProfanityFilter::TextContainsFilteredWord(name, {})) {
    reason = InvalidReason::FilteredWords;
    return false;
  }
  return true;
}

void NameValidatorHelpers::GetInvalidReasonMessage(InvalidReason reason, std::string& title,
                                                   std::string& message) {
  switch (reason) {
    case InvalidReason::Length:
      title = "Invalid Name";
      message = Attributes::GetDescription(InfoTypes::NameLengthInvalid);
      return;
    case InvalidReason::Characters:
      title = "Invalid Name";
      message = Attributes::GetDescription(InfoTypes::InvalidName);
      return;
    case InvalidReason::FilteredWords:
      title = "Illegal Name";
      message = "Name contains filtered words";
      return;
    // The local rules never yield this reason or the next; they are for callers that have asked
    // the server.
    case InvalidReason::NameExists:
      title = "Name Exists";
      message = Attributes::GetDescription(InfoTypes::NameTaken);
      return;
    case InvalidReason::ServerTimeout:
      title = "Server Timeout";
      message = "Server Timeout. Please try again";
      return;
  }
  // A value outside the enum clears both strings, so text the caller already had in them is not
  // shown by mistake.
  title.clear();
  message.clear();
}

void NameValidatorHelpers::ShowPopup(const std::string& title, const std::string& message) {
  PopupManager* manager = PopupManager::Instance();
  PopupDialogView* dialog = manager ? manager->GetPopup<PopupDialogView>() : nullptr;
  // Without a popup manager or dialog the message goes to the log, and the caller is not told.
  if (!dialog) {
    Logger::Instance().LogError("No dialog popup to show \"" + title + "\": " + message, false);
    return;
  }
  auto data = std::make_shared<PopupDialogViewPopupData>();
  data->Title = title;
  data->Message = message;
  data->OkButton = PopupDialogViewPopupData::ButtonProperties{"OK", nullptr};
  data->EnableContextClose = true;
  if (PopupWindow* popup = dialog->Initialize(data)) popup->Show();
}

bool NameValidatorHelpers::ValidateNameAndShowPopup(std::string_view name) {
  // Left unset because ValidateNameInternal writes it before its first return.
  InvalidReason reason;
  if (ValidateNameInternal(name, reason)) return true;
  std::string title, message;
  GetInvalidReasonMessage(reason, title, message);
  ShowPopup(title, message);
  return false;
}

}  // namespace varnhold
