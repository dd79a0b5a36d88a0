/*
 * Covers the talk popup from its first line to its closing, along with end marks, invader remarks
 * and the static dialog. Most cases start a talk through the fixture, move it on by taps, by
 * finishing the reveal directly or by an outside event, then compare the state string, the
 * callback log and the count of close events. The rule running through them is balance: what a
 * talk takes from camera, HUD and helper text is given back once, however it ends. Tests of random
 * remarks reseed the shared generator, since the draws depend on its state.
 */
#include <set>

#include "core/events/global_event_system.h"
#include "hud/npcs/npc_dialog_text.h"
#include "hud/npcs/npc_dialog_view.h"
#include "hud/npcs/npc_invader_popup_helper.h"
#include "hud/npcs/npc_talk_fixture.h"
#include "net/network_manager.h"
#include "shared/util/random.h"

namespace varnhold {
namespace {

// A period, exclamation mark, question mark or asterisk at the end counts as an end mark. A
// closing quote does not, so a line ending in "word" in quotes gets a period after the quote.
TEST(NpcDialogText, EndMarkIsAddedUnlessTheLineEndsWithOne) {
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {"Hello", "Hello."},
      {"Well met, traveller.", "Well met, traveller."},
      {"Run!", "Run!"},
      {"Who goes there?", "Who goes there?"},
      {"*bows deeply*", "*bows deeply*"},
      {"Hmm...", "Hmm..."},
      {"Fine, fine", "Fine, fine."},
      {"A question?!", "A question?!"},
      {"Quoted \"word\"", "Quoted \"word\"."},
  };
  for (const auto& c : cases) EXPECT_EQ(WithEndMark(c.line), c.shown) << c.line;
}

// Five taps make two stages of two, plus one spare: finish the line, show the response, finish the
// response, continue, and nothing. The callback is logged once although the button is pressed
// again after closing.
TEST_F(NpcTalkTest, TapsCompleteTheLineThenShowTheResponseThenContinueOnce) {
  std::vector<std::string> states;
  Talk(&merchant, "Welcome to my humble stall, friend", "Thanks", "Tap to go on");
  e.Frame();
  states.push_back(State());
  TapContinue();  // completes the line, does not advance
  states.push_back(State());
  TapContinue();  // the response, under the player's name
  e.Frame();
  states.push_back(State());
  TapContinue();  // completes the response
  states.push_back(State());
  TapContinue();  // the final continue: the caller hides the talk
  states.push_back(State());
  TapContinue();  // ignored
  EXPECT_EQ(states, (std::vector<std::string>{
                        "<color=#00FFFFFF>[Merchant]</color> <color=#00FF00FF>Brannoc</color> | Welcome to "
                        "my humble stall, friend. (typing) cam=MerchantCam hud=off helper=off",
                        "<color=#00FFFFFF>[Merchant]</color> <color=#00FF00FF>Brannoc</color> | Welcome to "
                        "my humble stall, friend. "
                        "cam=MerchantCam hud=off helper=off",
                        "Ayla | Thanks. (typing) cam=MerchantCam hud=off helper=off",
                        "Ayla | Thanks. cam=MerchantCam hud=off helper=off",
                        "closed cam=- hud=on helper=on",
                    }));
  EXPECT_EQ(log, std::vector<std::string>{"continue"});
  EXPECT_EQ(closedEvents, 1);
  EXPECT_EQ(helper->calls, (std::vector<bool>{false, true}));
}

TEST_F(NpcTalkTest, InstructionFadesInOnceTheLineIsRevealed) {
  Talk(&merchant, "Take this", "", "Tap to go on");
  ASSERT_TRUE(view->_instruction->object().activeSelf());
  // The instruction is active from the start but fully transparent, so its alpha, not its active
  // flag, tells whether the player can see it.
  EXPECT_EQ(view->_instruction->color.a, 0);
  view->_message->ShowEverythingWithoutAnimation();
  e.RunFrames(10);
  EXPECT_FLOAT_EQ(view->_instruction->color.a, 1);
  // Without a response the first tap after the reveal continues.
  TapContinue();
  EXPECT_EQ(log, std::vector<std::string>{"continue"});
}

TEST_F(NpcTalkTest, TwoInitializeCallsThenOneHideRestoreCameraAndHudOnce) {
  Talk(&merchant, "First line", "");
  Talk(&merchant, "Second line", "");
  // The second talk starts without hiding the first, yet the camera is on the stack once; a second
  // push would leave an entry behind after the single Hide.
  EXPECT_EQ(cameras->CameraStack(), std::vector<std::string>{"MerchantCam"});
  view->Hide();
  EXPECT_TRUE(cameras->CameraStack().empty());
  EXPECT_TRUE(hud->IsHudShowing);
  EXPECT_EQ(helper->calls, (std::vector<bool>{false, true}));
  view->Hide();
  EXPECT_EQ(helper->calls, (std::vector<bool>{false, true}));
}

TEST_F(NpcTalkTest, LosingTheConnectionReleasesCameraAndHud) {
  // The network manager exists before the talk opens, so the dialog can attach its disconnect
  // listener.
  auto& network = e.CreateObject("Network").AddComponent<NetworkManager>();
  e.Frame();
  Talk(&merchant, "Stay a while", "Sure");
  // Confirms that the HUD was really taken, as otherwise finding it on afterwards would prove
  // nothing.
  ASSERT_FALSE(hud->IsHudShowing);
  network.OnDisconnect.Invoke();
  EXPECT_EQ(State(), "closed cam=- hud=on helper=on");
  EXPECT_EQ(closedEvents, 1);
  // A lost connection closes the talk without counting as the player's answer, so the continue
  // callback does not run.
  EXPECT_TRUE(log.empty());
  // The dialog no longer listens once it is closed.
  network.OnDisconnect.Invoke();
  EXPECT_EQ(closedEvents, 1);
}

// The HUD is hidden only if the camera takes effect. As nothing was taken here, closing must not
// send a show to the helper either, which is why its call list stays empty to the end.
TEST_F(NpcTalkTest, ACameraThatDoesNotActivateLeavesTheHudShown) {
  Npc stranger;
  stranger.NpcData().Name = "Odd";
  stranger.VirtualCameraId = "NoSuchCam";
  Talk(&stranger, "Hello there", "");
  EXPECT_TRUE(view->object().activeSelf());
  EXPECT_TRUE(hud->IsHudShowing);
  EXPECT_TRUE(helper->calls.empty());
  view->_message->ShowEverythingWithoutAnimation();
  TapContinue();
  EXPECT_EQ(State(), "closed cam=- hud=on helper=on");
  EXPECT_TRUE(helper->calls.empty());
}

TEST_F(NpcTalkTest, ATapOutsideDuringTheLineClosesTheTalkAndGivesCameraAndHudBack) {
  Talk(&merchant, "Wait, there is more to say", "A reply");
  e.Frame();
  ASSERT_TRUE(view->_message->IsRevealing());
  // An outside press ends the talk even in mid-reveal, where a press on the button would just
  // complete the line. The close event is raised but the continue callback is skipped.
  e.input().InjectMouseDown({5, 5});
  e.Frame();
  EXPECT_EQ(State(), "closed cam=- hud=on helper=on");
  EXPECT_EQ(closedEvents, 1);
  EXPECT_TRUE(log.empty());
}

// With a null speaker the camera, HUD and helper must stay untouched, since no popup opens whose
// closing could give them back.
TEST_F(NpcTalkTest, ATalkWithoutNpcDefinitionShowsNothingAndLeavesCameraAndHud) {
  Talk(nullptr, "Nobody speaks", "");
  EXPECT_FALSE(view->object().activeSelf());
  EXPECT_TRUE(cameras->CameraStack().empty());
  EXPECT_TRUE(hud->IsHudShowing);
  EXPECT_TRUE(helper->calls.empty());
}

TEST_F(NpcTalkTest, InvaderRemarksAreDrawnFromTheSharedRandomAndEveryPairAppears) {
  const auto& items = NpcInvaderPopupHelper::DialogItems();
  ASSERT_EQ(items.size(), 37u);
  EXPECT_EQ(items.back().Message, "An outsider! Best keep your distance!");
  Random::Seed(2024);
  std::vector<std::string> first;
  std::set<std::string> seen;
  // With even draws, 2000 rounds over 37 pairs give about 54 hits per pair, so a missing one
  // points to a pair that cannot be drawn. The set holds messages, so reaching 37 also proves that
  // they all differ.
  for (int i = 0; i < 2000; ++i) {
    const auto& pair = NpcInvaderPopupHelper::GetRandomDialogItem();
    if (i < 5) first.push_back(pair.Message);
    seen.insert(pair.Message);
  }
  EXPECT_EQ(seen.size(), 37u);
  // The same seed must replay the same first five remarks, which fails if the helper draws from
  // another source.
  Random::Seed(2024);
  for (const std::string& expected : first)
    EXPECT_EQ(NpcInvaderPopupHelper::GetRandomDialogItem().Message, expected);

  // Through the registered service: the remark, the response, then the last tap hides the talk.
  Random::Seed(2024);
  // After reseeding, the popup's own draw is the first one, so it must show first[0], with an end
  // mark added by the view.
  INpcInvaderPopup::Instance()->ShowInvaderPopup(merchant);
  view->_message->ShowEverythingWithoutAnimation();
  EXPECT_EQ(view->_message->Text->VisibleText(), WithEndMark(first[0]));
  TapContinue();
  view->_message->ShowEverythingWithoutAnimation();
  EXPECT_EQ(view->_title->text, "Ayla");
  TapContinue();
  EXPECT_EQ(State(), "closed cam=- hud=on helper=on");
}

TEST_F(NpcTalkTest, StaticDialogMarksItsTextsAndContinuesOnceClosed) {
  NpcDialogView& dialog = NpcPopupBuilders::BuildNpcDialogView(*popups.popupParent);
  int continued = 0;
  auto data = std::make_shared<NpcDialogViewPopupData>();
  data->Title = "Notice";
  data->Message = "The gate is closed";
  data->Instruction = "Come back later";
  data->ContinueButton = "Okay";
  data->OnContinuePressed = [&] { ++continued; };
  dialog.Initialize(data)->Show();
  // The end mark goes to the message and the button text, but the instruction is set in italics
  // below a blank line without one.
  EXPECT_EQ(dialog._message->text, "The gate is closed.\n\n<i>Come back later</i>");
  EXPECT_EQ(dialog._continueButtonText->text, "Okay.");
  // Unlike the talk popup, this dialog runs its continue callback when an outside press closes it.
  e.input().InjectMouseDown({5, 5});
  e.Frame();
  EXPECT_FALSE(dialog.object().activeSelf());
  EXPECT_EQ(continued, 1);
}

}  // namespace
}  // namespace varnhold
