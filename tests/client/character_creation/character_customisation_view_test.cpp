/*
 * Runs the character creation screen frame by frame against a recording network session and checks
 * what the player sees and what gets sent. The fixture sets up the dialog, network manager, scene
 * manager and creation data first; loading the CreateCharacter scene then fills the handles
 * through which the tests reach the screen. From there a test changes state, presses steppers or
 * answers a dialog, and reads back labels, the creation record or the sent packets. Analytics
 * events, view changes and reloads go into one shared log, so their order can be asserted as well
 * as their presence.
 */
#include "client/character_creation/character_customisation_view.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/character_creation/character_creation_scene.h"
#include "core/definitions/character_data_manager.h"
#include "core/scenes/scene_manager.h"
#include "core/services/ianalytics.h"
#include "net/client_packet_observer.h"
#include "net/network_manager.h"
#include "shared/packets/client/character_packets.h"
#include "shared/packets/server/character_packets.h"
#include "support/creation_options.h"
#include "support/recording_network.h"
#include "ui/dialogs/common_popup_builders.h"
#include "ui/ui_fixture.h"

namespace varnhold {
namespace {

using Direction = CharacterCustomisationView::Direction;

// Stands in for the analytics service as a component. The log pointer must be set before the first
// event, because LogEvent uses it unchecked.
class Recorder : public engine::Component, public IAnalytics {
 public:
  void LogEvent(const std::string& name, const AnalyticsParameters&) override {
    log->push_back("analytics " + name);
  }
  // Borrowed from the fixture, which owns the vector.
  std::vector<std::string>* log = nullptr;
};

// The creation scene over the popup scene, a network manager whose session records what is sent, two
// realms, and the creation data of both genders (male: 2 hair styles, female: 3).
class CreationScreen : public UiTest {
 protected:
  // Seconds per frame. Tests divide a duration by it to get a frame count: 0.2 s is about 12
  // frames.
  static constexpr float kFrame = 1.f / 60;

  CreationScreen() : UiTest(kFrame) {
    dialog = &CommonPopupBuilders::BuildPopupDialogView(PopupParent());
    // The popup manager finds the dialog through this list, so the screen's questions land in the
    // same dialog object the tests read and answer.
    manager->PopupWindows = {dialog};
    engine::SceneObject& services = e.CreateObject("Services");
    network = &services.AddComponent<NetworkManager>();
    client = vhtest::ConnectRecordingClient(*network);
    // The manager put the client's observer in place; creation runs past the start-up's queue.
    PacketObserver::Instance().HandlePacketQueue();
    FactionList realms;
    // The realms differ in launch date and in active count, so a test can tell which one was
    // suggested: 40 active in Ash against 10 in Birch.
    for (auto [id, name, launch, active] :
         {std::tuple{1, "Ash", "01/01/2020", 40}, std::tuple{2, "Birch", "01/01/2021", 10}}) {
      auto realm = std::make_shared<FactionInformation>();
      realm->FactionId = id;
      realm->FactionName = name;
      realm->LaunchDate = launch;
      realm->ActiveFactionCount = active;
      realms.push_back(realm);
    }
    network->Factions = FactionTables::GroupByType(realms);
    scenes = &services.AddComponent<SceneManager>();
    // A reload becomes a log entry here, which lets a test see that the client would restart
    // without restarting anything.
    scenes->OnReloadGame.AddListener([this] { log.push_back("reload"); });
    auto& recorder = services.AddComponent<Recorder>();
    recorder.log = &log;
    // Registered under the interface's type, not Recorder's, since the lookup goes by IAnalytics.
    e.singletons().Set(typeid(IAnalytics), engine::Ref<engine::Component>(&recorder));
    auto& creation = e.CreateObject("CharacterData").AddComponent<CharacterCreationData>();
    // Two styles against three make a gender change visible in the total that a hair label shows.
    creation.MaleCharacterData = vhtest::CreationGender(2);
    creation.FemaleCharacterData = vhtest::CreationGender(3);
    e.scenes().Register("LoadGame", [](engine::Scene&) {});
    // The handles in built are empty until this builder has run, so a test has to call Open before
    // touching them.
    e.scenes().Register("CreateCharacter",
                        [this](engine::Scene& s) { built = CharacterCreationScene::Build(s); });
    // A fixed seed makes the random starting look the same on each run.
    e.platform().SeedRandom(11);
  }

  CharacterCustomisationView& Open() {
    e.scenes().Load("CreateCharacter", engine::LoadSceneMode::Additive);
    e.Frame();
    return *built.view;
  }
  // Past the reveal: the appearance step shows, its steppers started.
  CharacterCustomisationView& OpenOnAppearance() {
    Open();
    // The int overload jumps straight to the Body state, so these tests need not wait out the
    // four-second reveal delay.
    built.view->ChangeState(1);
    e.Frame();
    return *built.view;
  }
  // Returns the live record, not a copy: a test that writes a field here sets the value the next
  // stepper press starts from.
  CharacterData& Record() { return *built.view->CreationRecord(); }
  std::string Label(int stepper) { return built.steppers[static_cast<std::size_t>(stepper)]->_info->text; }
  // Picks the creation requests out of everything the session recorded; other message types fail
  // the cast and are skipped.
  std::vector<std::shared_ptr<ClientCreatePlayerPacket>> Sent() {
    std::vector<std::shared_ptr<ClientCreatePlayerPacket>> found;
    for (const auto& m : client->Sent) {
      if (auto p = std::dynamic_pointer_cast<ClientCreatePlayerPacket>(m)) found.push_back(p);
    }
    return found;
  }
  // Plays the server's reply by handing it straight to the packet observer. It carries the network
  // manager's own server id, and its effects are there when the call returns, so callers check
  // them without running a frame.
  void Answer(bool success) {
    auto answer = std::make_shared<ServerCreateCharacterPacket>();
    answer->Success = success;
    answer->ServerInstanceId = network->ServerGuid();
    PacketObserver::Instance().HandleServerPacket(answer);
  }
  bool DialogShown() const { return dialog->object().activeSelf(); }
  std::string StateName() const {
    // Indexed by the enum's number, so the order must follow the state values: 0 Start, 1 Body, 2
    // NameFaction, 3 FactionSelect.
    static const char* names[] = {"Start", "Body", "NameFaction", "FactionSelect"};
    return names[static_cast<int>(built.view->State())];
  }

  PopupDialogView* dialog = nullptr;
  NetworkManager* network = nullptr;
  std::shared_ptr<vhtest::RecordingSessionClient> client;
  SceneManager* scenes = nullptr;
  CharacterCreationScene built;
  std::vector<std::string> log;
};

TEST_F(CreationScreen, StartsWithAFreshRandomLookAndRevealsTheInterfaceAfterTheDelay) {
  // What the screen does as it starts, and the reveal tweens as they are first played, in order.
  auto watch = [this](CharacterCreationScene& scene) {
    // Subscribed while the scene is being built, before its first frame, so the first change is
    // caught too. The view and preview pointers are captured by value because the scene argument
    // is only a reference.
    scene.view->OnViewChanged += [this, view = scene.view, preview = scene.preview] {
      const bool white = e.render().GetGlobalColor("_SkyAmbient") == engine::Color{1, 1, 1, 1};
      const auto rebuilds = preview->GetComponent<PlayerSlots>()->Rebuilds().size();
      log.push_back(std::string("view changed: ") + (white ? "white ambient, " : "") +
                    std::to_string(rebuilds) + " rebuild, class " +
                    std::to_string(view->CreationRecord()->ClassType));
    };
    for (const auto& reveal : scene.view->_revealAnimations) {
      // The capture takes the existing builder before the assignment replaces it. The wrapper logs
      // and then calls that builder, so the tween still plays and the alpha check at the end
      // holds.
      reveal->build = [this, original = reveal->build,
                       name = reveal->object().name](engine::TweenAnimation& a) {
        log.push_back("reveal " + name + " in " + StateName() + " at " +
                      std::to_string(e.time().time).substr(0, 3));
        return original(a);
      };
    }
  };
  e.scenes().Register("CreateCharacter",
                      [this, watch](engine::Scene& s) { built = CharacterCreationScene::Build(s, watch); });
  // A dark ambient beforehand proves that the white seen at the first view change was set by the
  // screen.
  e.render().SetGlobalColor("_SkyAmbient", engine::Color{0.2f, 0.2f, 0.2f, 1});
  CharacterCustomisationView& view = Open();
  log.push_back("state " + StateName());
  EXPECT_FALSE(view._customizeBodyView->activeSelf() || view._customizeNameView->activeSelf() ||
               view._changeFactionView->activeSelf());
  EXPECT_NE(view.Creator(), nullptr);
  // Together with the frame run by Open this stops just short of four seconds, so the state must
  // still be Start. The next 0.2 s crosses the mark, and the logged time is cut to three
  // characters, for example 4.016667 to 4.0.
  e.RunFrames(static_cast<int>(3.9f / kFrame));
  EXPECT_EQ(view.State(), CustomizationViewState::Start);
  e.RunFrames(static_cast<int>(0.2f / kFrame));
  EXPECT_EQ(log, (std::vector<std::string>{
                     "view changed: white ambient, 1 rebuild, class 0", "analytics create_character_start",
                     "state Start", "reveal CustomizeBody in Body at 4.0",
                     "reveal CustomizeName in Body at 4.0", "reveal ChangeFaction in Body at 4.0"}));
  EXPECT_TRUE(view._customizeBodyView->activeSelf());
  e.RunFrames(40);
  EXPECT_EQ(view._customizeBodyView->GetComponent<engine::CanvasGroup>()->alpha, 1.f);
}

TEST_F(CreationScreen, EachStateShowsItsOwnStepAndTheButtonsMoveTheCamera) {
  CharacterCustomisationView& view = Open();
  struct Case {
    int state;
    bool body, name, factions, bodyCamera, nameCamera;
  };
  // State 0 comes last so that the panels and both camera flags are seen to switch off again, not
  // just to start off.
  const Case cases[] = {{1, true, false, false, true, false},
                        {2, false, true, false, false, true},
                        {3, false, false, true, false, false},
                        {0, false, false, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    view.ChangeState(c.state);
    EXPECT_EQ(static_cast<int>(view.State()), c.state);
    EXPECT_EQ(view._customizeBodyView->activeSelf(), c.body);
    EXPECT_EQ(view._customizeNameView->activeSelf(), c.name);
    EXPECT_EQ(view._changeFactionView->activeSelf(), c.factions);
    EXPECT_EQ(built.cameraAnimator->GetBool("Body"), c.bodyCamera);
    EXPECT_EQ(built.cameraAnimator->GetBool("NameFaction"), c.nameCamera);
  }
  // The internal change leaves the camera where it is.
  view.ChangeState(1);
  // The enum overload changes the step without the camera, unlike the int overload used in the
  // loop. Body therefore stays set from the call before, although the name step is now showing.
  view.ChangeState(CustomizationViewState::NameFaction);
  EXPECT_TRUE(built.cameraAnimator->GetBool("Body"));
  EXPECT_FALSE(built.cameraAnimator->GetBool("NameFaction"));
  // The name step names the suggested realm (the quieter: both are old); the realm step lists both.
  EXPECT_EQ(view._selectedFactionText->text, "Birch");
  view.ChangeState(3);
  EXPECT_EQ(built.factions.scroll->VisibleRows().size(), 2u);
}

TEST_F(CreationScreen, SteppersWrapAroundInBothDirections) {
  OpenOnAppearance();
  struct Case {
    int stepper;
    // A pointer to member lets one table cover the different index fields. The clothes and hair
    // fields pack two values: the high four bits hold the style and the low four the colour. Hair
    // 0x14 is style 1, colour 4; stepping the style up wraps it to 0, and the label, which counts
    // from one, reads 1 / 2.
    std::uint8_t CharacterData::*field;
    std::uint8_t start;
    bool up;
    const char* label;
  };
  // Male: tops 4 colours x 2 styles, trousers 3 x 3, hair 5 colours x 2 styles; 3 skins, 3 bodies.
  const Case cases[] = {
      {0, &CharacterData::ClothesTopIndex, 0x10, true, "1 / 2"},
      {0, &CharacterData::ClothesTopIndex, 0x00, false, "2 / 2"},
      {1, &CharacterData::ClothesTopIndex, 0x03, true, "1 / 4"},
      {1, &CharacterData::ClothesTopIndex, 0x10, false, "4 / 4"},
      {2, &CharacterData::ClothesBottomIndex, 0x22, true, "1 / 3"},
      {3, &CharacterData::ClothesBottomIndex, 0x20, false, "3 / 3"},
      {4, &CharacterData::HairIndex, 0x14, true, "1 / 2"},
      {5, &CharacterData::HairIndex, 0x10, false, "5 / 5"},
      {6, &CharacterData::SkinType, 2, true, "1 / 3"},
      {6, &CharacterData::SkinType, 0, false, "3 / 3"},
      {7, &CharacterData::BodyType, 0, false, "3 / 3"},
      {7, &CharacterData::BodyType, 1, true, "3 / 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stepper);
    // Sets the starting value behind the stepper's back; the press reads the record, so the label
    // shown before it does not matter.
    Record().*c.field = c.start;
    CustomizationTypeView& stepper = *built.steppers[static_cast<std::size_t>(c.stepper)];
    c.up ? stepper.Increment() : stepper.Decrement();
    EXPECT_EQ(Label(c.stepper), c.label);
  }
}

TEST_F(CreationScreen, AGenderChangeRedressesThePreviewButLeavesTheLabels) {
  CharacterCustomisationView& view = OpenOnAppearance();
  Record().HairIndex = 0x14;  // style 1 of 2
  // The colour wraps from 4 to 0 while the style stays 1, which the style stepper shows as 2 / 2.
  built.steppers[5]->Increment();
  const std::string hairStyle = Label(4);
  EXPECT_EQ(hairStyle, "2 / 2");
  // Earlier steps have caused rebuilds of their own, so the gender change is measured as a
  // difference from this count.
  const auto rebuilds = built.preview->GetComponent<PlayerSlots>()->Rebuilds().size();
  view.SetClassType(1);
  EXPECT_EQ(Record().ClassType, 1);
  EXPECT_EQ(built.preview->GetComponent<PlayerSlots>()->Rebuilds().size(), rebuilds + 1);
  EXPECT_EQ(Label(4), hairStyle);
  view.OnRandomizeAppearanceButtonPressed();
  EXPECT_EQ(Label(4).substr(Label(4).size() - 1), "3");  // the female styles now
}

TEST_F(CreationScreen, AStepperOfNoOptionShowsNothingAndOnlyRebuilds) {
  OpenOnAppearance();
  CustomizationTypeView& stepper = *built.steppers[0];
  // 42 matches no customisation type, so the stepper has no option to work on.
  stepper._type = static_cast<CustomisationType>(42);
  OptionType kind;
  // Starts as true so that the false checked below must have been written by the call. Both
  // outputs are set even when the lookup returns false.
  bool colour = true;
  EXPECT_FALSE(stepper.TryGetOptionType(kind, colour));
  EXPECT_EQ(kind, OptionType::Hair);
  EXPECT_FALSE(colour);
  const CharacterData before = Record();
  stepper.Increment();
  EXPECT_EQ(Label(0), "0 / 0");
  EXPECT_EQ(Record().ClothesTopIndex, before.ClothesTopIndex);
}

TEST_F(CreationScreen, TheRealmIsTheOneSelectedWhenTheCreationIsConfirmed) {
  CharacterCustomisationView& view = Open();
  view.UpdateName("Wren");
  view.ChangeState(2);
  EXPECT_EQ(view._selectedFactionText->text, "Birch");
  view.ChangeState(3);
  view.ServerListView->SetSelectedFactionId(1);
  view.CreateCharacter();
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(dialog->_title->text, "Create Character");
  EXPECT_EQ(dialog->_message->text, "Are you sure you want to create <color=#00FFFFFF>Wren</color>?");
  // The realm is read when the dialog is confirmed, not when it opens: 1 was selected when the
  // question appeared, but the packet must carry 2.
  view.ServerListView->SetSelectedFactionId(2);  // changed again while asked
  dialog->Ok();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->CharacterData->FactionId, 2);
  EXPECT_EQ(sent[0]->CharacterData->Name, "Wren");
  // Create stays disabled while the reply is pending, which prevents a second request for the same
  // character.
  EXPECT_FALSE(built.name.create->interactable);
  Answer(true);
  EXPECT_EQ(log.back(), "reload");
}

TEST_F(CreationScreen, ARefusedCreationGivesTheButtonBackAndKeepsTheScreen) {
  CharacterCustomisationView& view = Open();
  view.UpdateName("Wren");
  view.ChangeState(2);
  view.CreateCharacter();
  dialog->Cancel();  // only closes
  EXPECT_TRUE(Sent().empty());
  // Asking again after a cancel must work, and the single packet below shows that the cancelled
  // question left nothing behind to be sent.
  view.CreateCharacter();
  dialog->Ok();
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_TRUE(scene.loadingScreen->activeSelf());
  // A refusal undoes the waiting state, with the loading screen hidden and the button enabled, but
  // keeps the step and the name so that the player can try again.
  Answer(false);
  EXPECT_TRUE(built.name.create->interactable);
  EXPECT_FALSE(scene.loadingScreen->activeSelf());
  EXPECT_EQ(view.State(), CustomizationViewState::NameFaction);
  EXPECT_EQ(Record().Name, "Wren");
  EXPECT_EQ(std::count(log.begin(), log.end(), "reload"), 0);
}

TEST_F(CreationScreen, ConfirmingTheCancelRestartsTheClient) {
  CharacterCustomisationView& view = Open();
  view.Cancel();
  EXPECT_EQ(dialog->_title->text, "Cancel Creation");
  EXPECT_EQ(dialog->_message->text, "Are you sure you want to cancel creating a new character?");
  // Declining closes the question without a reload; the second round then confirms through the
  // same dialog object.
  dialog->Cancel();
  EXPECT_EQ(std::count(log.begin(), log.end(), "reload"), 0);
  view.Cancel();
  dialog->Ok();
  EXPECT_EQ(log.back(), "reload");
}

}  // namespace
}  // namespace varnhold
