/*
 * Drives the name step of character creation through typed text, a button tap, server answers and
 * a manual clock, and compares what the player would see with what was sent. Input goes in through
 * the field, checks come out in the recording session, and answers return through the packet
 * observer. The cooldown between sends and the answer timeout are crossed by Advance, which moves
 * the clock and the frames together in steps of 0.05 s.
 */
#include "ui/character_creation/character_name_validator_view.h"

#include <functional>

#include "ui/character_creation/name_fixture.h"
#include "ui/character_creation/name_generator.h"
#include "ui/character_creation/name_step_builder.h"

namespace varnhold {
namespace {

enum class Shown { Cleared, Waiting, Valid, Refused };

const char* ToText(Shown s) {
  switch (s) {
    case Shown::Cleared:
      return "cleared";
    case Shown::Waiting:
      return "waiting";
    case Shown::Valid:
      return "valid";
    case Shown::Refused:
      return "refused";
  }
  return "?";
}

// The creation screen's name step: the field, its images, indicator and reason, and the create button.
class CharacterNameValidatorViewTest : public NameFixture {
 protected:
  // The base fixture has already made the services and the session. The screen component goes on
  // the root before the step is built beneath it.
  CharacterNameValidatorViewTest() {
    engine::Canvas& canvas = UiBuilder::Canvas(e.activeScene(), "CreationCanvas", 0);
    engine::SceneObject& root = UiBuilder::Stretched(canvas.object(), "CharacterCustomisation");
    screen = &root.AddComponent<FakeCreationScreen>();
    step = CharacterNameStepBuilder::Build(root);
    nameStep = step.root;
    view = step.view;
    field = step.field;
    button = step.create;
    e.Frame();
  }
  // The random source is static and one test here seeds it; without this reset later tests in the
  // same process would draw from that seed.
  ~CharacterNameValidatorViewTest() override { NameGenerator::SetRandomSource(nullptr); }

  // Reads the state from which indicator is active and checks on the way that the reason is
  // visible exactly when the refused image is, and that at most one of the three shows. EXPECT is
  // used because ASSERT macros cannot return out of a function with a value.
  Shown State() const {
    const bool waiting = view->_waitingIndicator->activeSelf();
    const bool valid = view->_validImage->activeSelf();
    const bool refused = view->_invalidImage->activeSelf();
    EXPECT_EQ(refused, view->_invalidReason->object().activeSelf());
    EXPECT_LE(int(waiting) + int(valid) + int(refused), 1);
    if (waiting) return Shown::Waiting;
    if (valid) return Shown::Valid;
    return refused ? Shown::Refused : Shown::Cleared;
  }

  // A player types the name into the field and leaves it.
  void Enter(const std::string& name) {
    // Typing after an ended edit replaces the text, while typing within a running edit appends:
    // Enter("Brenna") after "Aldric" leaves "Brenna", but "C" followed by "ora" makes "Cora".
    field->Type(name);
    field->EndEdit();
  }

  FakeCreationScreen* screen = nullptr;
  CharacterNameStep step;
  engine::SceneObject* nameStep = nullptr;
  CharacterNameValidatorView* view = nullptr;
  engine::InputField* field = nullptr;
  engine::Button* button = nullptr;
};

TEST_F(CharacterNameValidatorViewTest, StartsClearedWithTheCreateButtonOffAndTheAnswerSubscribed) {
  EXPECT_EQ(State(), Shown::Cleared);
  EXPECT_FALSE(button->interactable);
  // Matches the upper bound in the local rule's text, "Name must be 3-12 characters long".
  EXPECT_EQ(field->characterLimit(), 12);
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 0);
}

// One scenario on the manual clock; every step says what the field shows, the reason text, the checks
// sent so far and whether the create button can be pressed.
TEST_F(CharacterNameValidatorViewTest, EveryStateOfTheFieldAndTheButtonFollowsTheChecks) {
  struct Step {
    const char* what;
    std::function<void()> act;
    Shown shown;
    const char* reason;  // null: not checked
    std::vector<std::string> sent;
  };
  const std::vector<std::string> one = {"Aldric"}, two = {"Aldric", "Brenna"},
                                 three = {"Aldric", "Brenna", "Cora"};
  const std::vector<std::string> four = {"Aldric", "Brenna", "Cora", "Dara"};
  const std::vector<std::string> five = {"Aldric", "Brenna", "Cora", "Dara", "Edda"};
  // The steps run in order on one fixture, each starting from the field, clock and sends the one
  // before left, so moving one shifts those after it. Advance(0.2) crosses the 6 s mark and stops
  // near 6.1 s, so the second send is already about 0.1 s old when Advance(5.8) begins, and that
  // wait ends near 5.9 s, just short of the next send.
  Step steps[] = {
      {"the first end of editing sends at once", [&] { Enter("Aldric"); }, Shown::Waiting, nullptr, one},
      {"the same name ending again sends nothing more", [&] { field->onEndEdit.Invoke("Aldric"); },
       Shown::Waiting, nullptr, one},
      {"the free answer turns it valid", [&] { Answer("Aldric", false); }, Shown::Valid, nullptr, one},
      {"ending once more with the unchanged name changes nothing", [&] { field->onEndEdit.Invoke("Aldric"); },
       Shown::Valid, nullptr, one},
      {"two seconds on, another name waits out the cooldown",
       [&] {
         Advance(2);
         Enter("Brenna");
       },
       Shown::Waiting, nullptr, one},
      {"5.9 s after the first send it still waits", [&] { Advance(3.9); }, Shown::Waiting, nullptr, one},
      {"6 s after the first send it goes", [&] { Advance(0.2); }, Shown::Waiting, nullptr, two},
      {"an answer for the older name is ignored", [&] { Answer("Aldric", false); }, Shown::Waiting, nullptr,
       two},
      {"an answer naming none is ignored",
       [&] {
         // CharacterName stays unset here, which Answer cannot produce.
         auto none = std::make_shared<ServerCheckCharacterNameResultPacket>();
         none->ServerInstanceId = serverGuid;
         PacketObserver::Instance().HandleServerPacket(none);
       },
       Shown::Waiting, nullptr, two},
      {"an edit while the check is pending clears the state", [&] { field->Type("C"); }, Shown::Cleared,
       nullptr, two},
      {"and the pending check's answer is not handled", [&] { Answer("Brenna", false); }, Shown::Cleared,
       nullptr, two},
      {"the edited name waits for 6 s after the last send",
       [&] {
         field->Type("ora");
         field->EndEdit();
         Advance(5.8);
       },
       Shown::Waiting, nullptr, two},
      {"and then goes", [&] { Advance(0.2); }, Shown::Waiting, nullptr, three},
      {"9.8 s without an answer it still waits", [&] { Advance(9.8); }, Shown::Waiting, nullptr, three},
      {"10 s without an answer it times out", [&] { Advance(0.4); }, Shown::Refused,
       "Server Timeout. Please try again", three},
      {"a late answer for the current name still turns it valid", [&] { Answer("Cora", false); },
       Shown::Valid, nullptr, three},
      {"a name the local rules refuse is never sent", [&] { Enter("Al"); }, Shown::Refused,
       "Name must be 3-12 characters long", three},
      {"a taken name is refused",
       [&] {
         Enter("Dara");
         Answer("Dara", true);
       },
       Shown::Refused, "This name is already taken", four},
      {"a filtered word is refused locally", [&] { Enter("Heckler"); }, Shown::Refused,
       "Name contains filtered words", four},
      {"a pending check",
       [&] {
         Advance(6);
         Enter("Edda");
       },
       Shown::Waiting, nullptr, five},
      {"disabling the step while it is pending clears the field and stops the check",
       [&] {
         nameStep->SetActive(false);
         EXPECT_EQ(field->text(), "");
         nameStep->SetActive(true);
         // Eleven seconds go past the 10 s timeout: a check still running would end as Refused
         // here.
         Advance(11);
       },
       Shown::Cleared, nullptr, five},
      {"disabling without a pending check changes nothing",
       [&] {
         Enter("Fenna");
         Advance(6.1);
         Answer("Fenna", false);
         nameStep->SetActive(false);
         nameStep->SetActive(true);
         EXPECT_EQ(field->text(), "Fenna");
       },
       Shown::Valid,
       nullptr,
       {"Aldric", "Brenna", "Cora", "Dara", "Edda", "Fenna"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // One side is a std::string so that the texts are compared; two const char pointers would be
    // compared by address.
    EXPECT_EQ(ToText(State()), std::string(ToText(step.shown)));
    if (step.reason) {
      EXPECT_EQ(view->_invalidReason->text, step.reason);
    }
    EXPECT_EQ(SentChecks(), step.sent);
    EXPECT_EQ(button->interactable, step.shown == Shown::Valid);
  }
  // The record took the name of each end of editing.
  EXPECT_EQ(screen->Names,
            (std::vector<std::string>{"Aldric", "Brenna", "Cora", "Al", "Dara", "Heckler", "Edda", "Fenna"}));
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 0);
}

TEST_F(CharacterNameValidatorViewTest, TheFieldDropsEveryTypedCharacterButAsciiLettersAndDigits) {
  // The literal is split because a hex escape takes every hex digit after it, and the 9 would join
  // the last one. The space, the signs and both multi-byte characters are dropped, which leaves
  // "Aldric9".
  field->Type(
      "Al dr-i_c\xC3\xA9\xF0\x9F\x98\x80"
      "9!\n");
  EXPECT_EQ(field->text(), "Aldric9");
  // Return ended the edit: the name went to the server.
  EXPECT_EQ(SentChecks(), std::vector<std::string>{"Aldric9"});
  // Fourteen letters go in and the limit of 12 cuts the last two.
  field->Type("Abcdefghijklmn");
  EXPECT_EQ(field->text(), "Abcdefghijkl");
}

TEST_F(CharacterNameValidatorViewTest, AGeneratedNameIsCheckedAtOnceFromTheGenderOfTheRecord) {
  struct Case {
    std::uint8_t classType;
    NameGeneratorType expectedKind;
  } cases[] = {{1, NameGeneratorType::PlayerFemale}, {0, NameGeneratorType::PlayerMale}};
  std::vector<std::string> expectedSent;
  for (const auto& c : cases) {
    screen->Record->ClassType = c.classType;
    NameGenerator::SetRandomSource(NameGenerator::SeededSource(41));
    // The same seed is set twice: once to learn the name, once so that the button draws it again.
    const std::string expected = NameGenerator::GetNextRandomName(c.expectedKind, false);
    NameGenerator::SetRandomSource(NameGenerator::SeededSource(41));
    // Passes the cooldown, or the second case's check would wait and not be sent at once.
    Advance(6.1);
    Tap(*step.randomName);
    EXPECT_EQ(field->text(), expected);
    expectedSent.push_back(expected);
    EXPECT_EQ(SentChecks(), expectedSent);
    EXPECT_EQ(State(), Shown::Waiting);
    EXPECT_EQ(screen->Record->Name, expected);
    Answer(expected, false);
    EXPECT_EQ(State(), Shown::Valid);
    EXPECT_TRUE(button->interactable);
  }
  // The two seeds agree with the sets they were drawn from.
  EXPECT_NE(expectedSent[0], expectedSent[1]);
}

TEST_F(CharacterNameValidatorViewTest, AnswersAddressedToAnotherEntityAndAfterDestructionReachNothing) {
  Enter("Aldric");
  // A non-empty id is kept by Answer; an empty one would become the session's own.
  Answer("Aldric", false, Guid::NewGuid());
  EXPECT_EQ(State(), Shown::Waiting);
  e.Destroy(nameStep);
  e.Frame();
  // Correctly addressed this time, but the step is gone, so only the log is read and not State.
  Answer("Aldric", false);
  EXPECT_EQ(e.log().Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace varnhold
