/*
 * Checks which character names are accepted, which reason a refused one gets, and the popup that
 * tells the player. Length is judged before characters, so a name that breaks both rules is
 * refused for its length. Most tests pass a reason variable into the validator, read back what it
 * wrote, and compare it or the texts derived from it with fixed values. The last test takes the
 * popup path and watches the dialog, the popup stack and what the session has sent.
 */
#include "ui/character_creation/name_validator_helpers.h"

#include "ui/character_creation/name_fixture.h"

namespace varnhold {
namespace {

// The class adds nothing of its own: the dialog, manager and session used below come from
// NameFixture.
class NameValidatorHelpersTest : public NameFixture {};

// Length counts UTF-16 units, not bytes or code points. An emoji counts two, so eleven letters
// plus one emoji make 13 and fail on length, while one letter plus an emoji make 3 and go on to
// the character check.
TEST_F(NameValidatorHelpersTest, TheVerdictTableGivesEachNameItsReasonTitleAndMessage) {
  constexpr const char* kLength = "Name must be 3-12 characters long";
  constexpr const char* kCharacters = "Invalid name, valid characters are a-z and 0-9";
  struct Case {
    const char* name;
    bool valid;
    // Valid rows carry a reason too: an accepted name leaves Length in the variable, so the reason
    // means something only when the call returned false.
    InvalidReason reason;
    const char* title;
    const char* message;
  } cases[] = {
      {"", false, InvalidReason::Length, "Invalid Name", kLength},
      {"Al", false, InvalidReason::Length, "Invalid Name", kLength},
      {"Ald", true, InvalidReason::Length, "", ""},
      {"Abcdefghij12", true, InvalidReason::Length, "", ""},
      {"Abcdefghij123", false, InvalidReason::Length, "Invalid Name", kLength},
      {"Al dric", false, InvalidReason::Characters, "Invalid Name", kCharacters},
      {"Aldr\xC3\xA9", false, InvalidReason::Characters, "Invalid Name", kCharacters},
      // Outside the basic plane a character counts two: three units, so the characters decide.
      {"a\xF0\x9F\x98\x80", false, InvalidReason::Characters, "Invalid Name", kCharacters},
      // Twelve characters but thirteen units.
      {"Abcdefghijk\xF0\x9F\x98\x80", false, InvalidReason::Length, "Invalid Name", kLength},
      {"OhDaRnIt", false, InvalidReason::FilteredWords, "Illegal Name", "Name contains filtered words"},
      {"Aldric\n", false, InvalidReason::Characters, "Invalid Name", kCharacters},
      {"\nAldric", false, InvalidReason::Characters, "Invalid Name", kCharacters},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at a value that no row expects, so a call that forgot to write the reason would fail
    // the comparison.
    InvalidReason reason = InvalidReason::ServerTimeout;
    EXPECT_EQ(NameValidatorHelpers::ValidateName(c.name, reason), c.valid);
    EXPECT_EQ(reason, c.reason);
    if (c.valid) continue;
    std::string title, message;
    NameValidatorHelpers::GetInvalidReasonMessage(reason, title, message);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(message, c.message);
  }
}

// Malformed UTF-8 must be refused as bad characters, not skipped, repaired or blamed on length.
TEST_F(NameValidatorHelpersTest, TextThatIsNotUtf8IsRefusedForItsCharactersWhereverTheBadBytesStand) {
  const char* malformed[] = {
      "\xC1\x81",          // overlong
      "\xE0\x80\xAF",      // overlong, three bytes
      "\x80",              // lone continuation byte
      "\xED\xA0\x80",      // encoded surrogate
      "\xE2\x82",          // truncated
      "\xF0\x9F\x98",      // truncated, four bytes
      "\xF5\x80\x80\x80",  // above F4
      "\xFF",
  };
  const std::string name = "Aldric";
  for (const char* bad : malformed) {
    // Runs from 0 to size inclusive, so the bad bytes stand before, between and after the letters.
    // The text is 7 to 10 bytes long, so length cannot be what decides.
    for (std::size_t at = 0; at <= name.size(); ++at) {
      const std::string text = name.substr(0, at) + bad + name.substr(at);
      SCOPED_TRACE(text);
      InvalidReason reason = InvalidReason::ServerTimeout;
      EXPECT_FALSE(NameValidatorHelpers::ValidateName(text, reason));
      EXPECT_EQ(reason, InvalidReason::Characters);
    }
  }
  // The literals are split because a hex escape takes every hex digit after it: "\x80cd" would be
  // read as one escape, whereas "\x80" "cd" is a byte followed by two letters.
  for (const char* text : {"\xC1\x81"
                           "bc",
                           "\xFF\xFE\xFD\xFC", "\xED\xA0\x80"
                                               "ab",
                           "ab\x80"
                           "cd"}) {
    SCOPED_TRACE(text);
    InvalidReason reason = InvalidReason::ServerTimeout;
    EXPECT_FALSE(NameValidatorHelpers::ValidateName(text, reason));
    EXPECT_EQ(reason, InvalidReason::Characters);
  }
  // The rename item asks the same rule.
  EXPECT_FALSE(NameValidatorHelpers::ValidateNameAndShowPopup("ab\x80"
                                                              "cd"));
  EXPECT_EQ(Visible(dialog->_message.get()), "Invalid name, valid characters are a-z and 0-9");
}

// Covers both sides of each limit: 2 and 3, 12 and 13, and also the empty name.
TEST_F(NameValidatorHelpersTest, ValidNamesOfEveryLengthKeepTheirVerdict) {
  for (std::size_t length = 0; length <= 14; ++length) {
    const std::string text(length, 'a');
    std::string mixed;
    // Cycles through a lower-case letter, an upper-case letter and a digit, so length 5 gives
    // "aZ9aZ".
    for (std::size_t i = 0; i < length; ++i) mixed.push_back("aZ9"[i % 3]);
    for (const std::string& name : {text, mixed}) {
      SCOPED_TRACE(name);
      InvalidReason reason = InvalidReason::ServerTimeout;
      const bool fits = length >= 3 && length <= 12;
      EXPECT_EQ(NameValidatorHelpers::ValidateName(name, reason), fits);
      // Holds for fitting and unfitting names alike, since success also leaves Length behind.
      EXPECT_EQ(reason, InvalidReason::Length);
    }
  }
}

TEST_F(NameValidatorHelpersTest, EveryReasonHasItsTextsAndAnUnknownOneNone) {
  struct Case {
    InvalidReason reason;
    const char* title;
    const char* message;
  } cases[] = {
      {InvalidReason::NameExists, "Name Exists", "This name is already taken"},
      {InvalidReason::ServerTimeout, "Server Timeout", "Server Timeout. Please try again"},
      {static_cast<InvalidReason>(9), "", ""},
  };
  for (const auto& c : cases) {
    // Filled beforehand to show that both strings are overwritten: the unknown reason has to clear
    // them, not leave "x" and "y".
    std::string title = "x", message = "y";
    NameValidatorHelpers::GetInvalidReasonMessage(c.reason, title, message);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(message, c.message);
  }
}

TEST_F(NameValidatorHelpersTest, SingleCharactersPassOnlyAsAsciiLettersAndDigits) {
  for (char32_t c : {U'a', U'z', U'A', U'Z', U'0', U'9'}) EXPECT_TRUE(NameValidatorHelpers::ValidateChar(c));
  for (char32_t c : {U' ', U'\n', U'_', U'-', U'\0', U'\u00E9', U'\u0430', U'\U0001F600'}) {
    EXPECT_FALSE(NameValidatorHelpers::ValidateChar(c)) << static_cast<std::uint32_t>(c);
  }
  EXPECT_FALSE(NameValidatorHelpers::ValidateNameLength(""));
  EXPECT_TRUE(NameValidatorHelpers::ValidateNameLength("abc"));
}

TEST_F(NameValidatorHelpersTest, ARefusedNameShowsOneOkPopupAndAGoodOneNothingNeitherAsksTheServer) {
  EXPECT_FALSE(NameValidatorHelpers::ValidateNameAndShowPopup("Al dric"));
  // Stops the test here if no dialog is open, as the texts and taps below need one.
  ASSERT_TRUE(dialog->object().activeSelf());
  EXPECT_EQ(manager->ActivePopupStack().size(), 1u);
  EXPECT_EQ(Visible(dialog->_title.get()), "Invalid Name");
  EXPECT_EQ(Visible(dialog->_message.get()), "Invalid name, valid characters are a-z and 0-9");
  EXPECT_EQ(Visible(dialog->_okButtonText.get()), "OK");
  EXPECT_FALSE(dialog->_cancelButton->object().activeSelf());
  Tap(*dialog->_okButton);
  EXPECT_FALSE(dialog->object().activeSelf());

  EXPECT_FALSE(NameValidatorHelpers::ValidateNameAndShowPopup("heckler"));
  EXPECT_EQ(Visible(dialog->_title.get()), "Illegal Name");
  EXPECT_EQ(Visible(dialog->_message.get()), "Name contains filtered words");
  // A tap outside closes it too.
  TapOutside();
  EXPECT_FALSE(dialog->object().activeSelf());

  EXPECT_TRUE(NameValidatorHelpers::ValidateNameAndShowPopup("Aldric"));
  EXPECT_FALSE(dialog->object().activeSelf());
  EXPECT_TRUE(manager->ActivePopupStack().empty());
  ASSERT_NE(session, nullptr);
  // Checked last, so it covers the two refusals as well as the accepted name.
  EXPECT_TRUE(session->Sent.empty());
}

}  // namespace
}  // namespace varnhold
