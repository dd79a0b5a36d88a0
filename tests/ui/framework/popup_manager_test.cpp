/*
 * Drives the popup manager through its two separate paths. Info messages wait in a queue and are
 * shown one at a time, moved on by a timer and by frames; popup windows live on a stack, where the
 * pointer position at the time of opening or tapping decides which of them close. Opening and
 * closing windows also switches the shared fill screen, and several calls hide the loading screen.
 * The later tests cover the views the manager only forwards to, using small recording classes, and
 * what is left after the manager is destroyed.
 */
#include "ui/framework/popup_manager.h"

#include "engine/anim/animator.h"
#include "engine/asset_system.h"
#include "shared/packets/info_types.h"
#include "shared/packets/server/info_packets.h"
#include "ui/ui_fixture.h"

namespace varnhold {
namespace {

// A popup that stays open while the player works inside it, with a button that opens a dialog.
class LauncherPopup : public PopupWindow {
 public:
  // The manager is told first, so it can close or keep the popup that is open now, and only then
  // does the window show itself. Without a manager the window just opens.
  PopupWindow* Show() override {
    if (auto* m = PopupManager::Instance()) m->ReplacePopup(this).ShowFillScreen();
    return PopupWindow::Show();
  }
  engine::Button* open = nullptr;
};

// Registers one dialog and one launcher. Both exist once and are reused, so opening the dialog
// again gives the same object new data.
class Popups : public UiTest {
 protected:
  Popups() {
    // The dialog is built before the launcher and so comes earlier among the children. The
    // drawing-order check further down relies on this: the dialog comes last there only because
    // showing it moves it.
    dialog = &CommonPopupBuilders::BuildPopupDialogView(PopupParent());
    engine::SceneObject& root = UiBuilder::Panel(PopupParent(), "Launcher", {-500, 0}, {600, 600});
    root.SetActive(false);
    launcher = &root.AddComponent<LauncherPopup>();
    launcher->open = &UiBuilder::Button(root, "Open", {0, 0}, {200, 80}, "Open");
    launcher->open->onClick += [this] { OpenDialog("Opened from the launcher"); };
    // The list is filled before the first frame, which is when the manager takes it over.
    manager->PopupWindows = {dialog, launcher};
    e.Frame();
  }

  // Both buttons only count, so a test can tell how a dialog ended. With contextClose false, an
  // outside tap or a general close must leave it open, and one of its buttons has to be used.
  std::shared_ptr<PopupDialogViewPopupData> OpenDialog(const std::string& message, bool contextClose = true) {
    auto data = std::make_shared<PopupDialogViewPopupData>();
    data->Title = "Question";
    data->Message = message;
    data->OkButton = PopupDialogViewPopupData::ButtonProperties{"OK", [this] { ++oks; }};
    data->CancelButton = PopupDialogViewPopupData::ButtonProperties{"Cancel", [this] { ++cancels; }};
    data->EnableContextClose = contextClose;
    manager->GetPopup<PopupDialogView>()->Initialize(data)->Show();
    return data;
  }

  // The bottom entry comes first and the top one last, the reverse of the order in which the UI
  // dump prints the stack.
  std::vector<PopupWindow*> Stack() { return manager->ActivePopupStack(); }

  PopupDialogView* dialog = nullptr;
  LauncherPopup* launcher = nullptr;
  int oks = 0, cancels = 0;
};

// The timer runs because messages are waiting behind the first. Each round has two stages: the
// tick at 2500 ms hides the current message, and the next one appears only after a short gap
// counted in frames.
TEST_F(Popups, ThreeMessagesShowOneAfterAnotherOnTheTimer) {
  manager->ShowInfoPopup("first");
  manager->ShowInfoPopup("second");
  manager->ShowInfoPopup("third");
  EXPECT_EQ(InfoShown(), "first");
  EXPECT_TRUE(manager->IsInfoTimerArmed());

  for (const char* next : {"second", "third"}) {
    // The timer's clock is advanced separately from the frames, and a frame follows so that the
    // manager can act on a tick. One millisecond short of the period the message must still be
    // there.
    e.timers().AdvanceMs(2499);
    e.Frame();
    EXPECT_NE(InfoShown(), "");
    e.timers().AdvanceMs(1);  // the tick at 2.5 s hides the message
    e.Frame();
    EXPECT_EQ(InfoShown(), "");
    e.Frame();  // 0.05 s of the gap
    EXPECT_EQ(InfoShown(), "");
    e.RunFrames(2);  // 0.1 s after the tick
    EXPECT_EQ(InfoShown(), next);
  }
  // Nothing waits behind the third message, yet the running timer hides it too, and only then
  // stops. A message shown while nothing else waits never starts the timer.
  e.timers().AdvanceMs(2500);
  e.RunFrames(4);
  EXPECT_EQ(InfoShown(), "");
  EXPECT_FALSE(manager->IsInfoTimerArmed());
  EXPECT_TRUE(manager->InfoMessages().empty());

  // One message alone shows and stays; no timer runs.
  manager->ShowInfoPopup("alone");
  EXPECT_FALSE(manager->IsInfoTimerArmed());
  e.timers().AdvanceMs(10000);
  e.RunFrames(10);
  EXPECT_EQ(InfoShown(), "alone");
}

TEST_F(Popups, DuplicatesAreDroppedOnlyAgainstTheHeadOfTheQueue) {
  manager->ShowInfoPopup("busy");   // shown
  manager->ShowInfoPopup("again");  // waits
  manager->ShowInfoPopup("again");  // the head: dropped
  manager->ShowInfoPopup("busy");   // no longer waiting: queued again
  EXPECT_EQ(manager->InfoMessages(), (std::deque<std::string>{"again", "busy"}));
  manager->ShowInfoPopup("busy");  // not the head
  // Only the head, "again", is compared, so the second "busy" joins the end although one is
  // already waiting: again, busy, busy.
  EXPECT_EQ(manager->InfoMessages().size(), 3u);

  scene.loadingScreen->SetActive(true);
  manager->ShowInfoPopup("again");  // dropped: the loading indicator is left as it is
  EXPECT_TRUE(scene.loadingScreen->activeSelf());
  manager->ShowInfoPopup("new");
  // An accepted message hides the loading indicator, unlike the dropped one before it.
  EXPECT_FALSE(scene.loadingScreen->activeSelf());
}

TEST_F(Popups, AnInterruptReplacesTheShownMessageOnTheNextFrame) {
  manager->ShowInfoPopup("old");
  manager->ShowInfoPopup("urgent", true);
  EXPECT_FALSE(manager->IsInfoTimerArmed());
  // The interrupt does not swap the text at once. The old message stays until the next frame hides
  // it, and the new one follows after the usual gap.
  EXPECT_EQ(InfoShown(), "old");
  e.Frame();
  EXPECT_EQ(InfoShown(), "");
  e.RunFrames(2);
  EXPECT_EQ(InfoShown(), "urgent");
  EXPECT_FALSE(manager->IsInfoTimerArmed());

  // The player closes the message with its own control; a waiting one then needs the timer.
  manager->ShowInfoPopup("later");
  Tap(*scene.infoPopup->object().GetComponentInChildren<engine::Button>());
  EXPECT_EQ(InfoShown(), "");
  // Closing by hand does not bring up the waiting message. It still needs a full timer period and
  // then the gap.
  e.timers().AdvanceMs(2500);
  e.RunFrames(3);
  EXPECT_EQ(InfoShown(), "later");
}

TEST_F(Popups, ServerInfoTextsAreFormattedLenientlyAndCannotInjectTags) {
  bool allowed = false;
  UiHooks::AllowMovement() = [&] { allowed = true; };
  scene.loadingScreen->SetActive(true);

  auto packet = std::make_shared<ServerInfoPacket>();
  packet->Information = InfoTypes::ItemPurchased;  // "Purchased {0} <color=yellow>x{1}</color>"
  packet->Arguments = {"<color=red>Sword</color>"};
  PacketObserver::Instance().HandleServerPacket(packet);
  // The tags in the argument are shown as plain text, while the yellow tags of the text itself
  // still work and so do not show up here. Only one argument was sent, so {1} stays as it is.
  EXPECT_EQ(InfoShown(), "Purchased <color=red>Sword</color> x{1}");
  EXPECT_NE(scene.infoPopup->_message->text.find("<color=yellow>"), std::string::npos);
  EXPECT_TRUE(allowed);
  EXPECT_FALSE(scene.loadingScreen->activeSelf());

  // Plain codes first, then the one with arguments; without arguments a text keeps its placeholders.
  auto plain = std::make_shared<ServerInfoPacket>();
  plain->Informations = {InfoTypes::IncorrectInput};
  plain->Information = InfoTypes::ItemSold;
  PacketObserver::Instance().HandleServerPacket(plain);
  // Neither message is on screen yet: the purchase text from the first packet still is, so both
  // wait here in the order in which they were handled.
  EXPECT_EQ(manager->InfoMessages(),
            (std::deque<std::string>{"Incorrect input", InfoText(InfoTypes::ItemSold)}));

  // An argument that looks like a format is shown as text.
  auto tricky = std::make_shared<ServerInfoPacket>();
  tricky->Information = InfoTypes::ItemPurchased;
  tricky->Arguments = {"{1}{0}", "{0:n2}"};
  PacketObserver::Instance().HandleServerPacket(tricky);
  // Each placeholder is filled once. The {1} that arrives inside the first argument is not
  // replaced by the second one.
  EXPECT_EQ(manager->InfoMessages().back(), "Purchased {1}{0} <color=yellow>x{0:n2}</color>");
}

TEST_F(Popups, ATapInsideKeepsThePopupUnderTheNewOneAndOneOutsideClosesIt) {
  launcher->Show();
  EXPECT_TRUE(scene.fillScreen->activeSelf());
  Tap(*launcher->open);  // inside the launcher: it stays under the dialog
  EXPECT_TRUE(launcher->object().activeSelf());
  EXPECT_EQ(Stack(), (std::vector<PopupWindow*>{launcher, dialog}));
  EXPECT_TRUE(manager->IsShowingPopup<PopupDialogView>());

  manager->ShowInfoPopup("Shown");
  manager->ShowInfoPopup("<b>Waiting</b>");
  std::string dump = DumpUi(e);
  // Only the part before the canvas is compared. The stack is printed from the top down, and the
  // waiting message appears without its bold tags.
  EXPECT_EQ(dump.substr(0, dump.find("PopupCanvas")),
            "Popup stack: PopupDialogView LauncherPopup\nWaiting messages: \"Waiting\"\n");
  EXPECT_TRUE(Contains(dump, "  InfoPopup\n    Message \"Shown\"\n"));
  EXPECT_TRUE(
      Contains(dump,
               "    PopupDialogView [popup PopupDialogView]\n      Title \"Question\"\n"
               "      Message \"Opened from the launcher\"\n      Ok [button]\n        Text \"OK\"\n"))
      << dump;
  // The dialog shown last is drawn over the launcher: it comes after it among the popups.
  EXPECT_LT(dump.find("    Launcher [popup"), dump.find("    PopupDialogView [popup"));

  // Opened from elsewhere (the pointer is outside the top popup): the top popup closes first.
  // Every open popup checks a tap for itself: the OK button lies outside the launcher.
  Tap(*dialog->_okButton);
  EXPECT_EQ(oks, 1);
  // One tap closed both: the dialog through its OK button, and the launcher because the tap fell
  // outside it.
  EXPECT_FALSE(launcher->object().activeSelf());
  EXPECT_TRUE(Stack().empty());
  launcher->Show();
  // Moves the pointer off the launcher without a click. No tap has closed the launcher, so its
  // disappearance below comes from opening the dialog.
  e.input().SetMousePosition({1800, 1000});
  OpenDialog("From a server message");
  EXPECT_FALSE(launcher->object().activeSelf());
  EXPECT_EQ(Stack(), std::vector<PopupWindow*>{dialog});

  // A tap outside the dialog acts as Cancel; the last popup closing hides the fill screen.
  TapOutside();
  // The count goes up because closing from outside runs the Cancel callback instead of just hiding
  // the window.
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(Stack().empty());
  EXPECT_FALSE(scene.fillScreen->activeSelf());
  EXPECT_FALSE(manager->IsShowingPopup());
}

// The stack is not strictly last in, first out: an entry can leave from below. The fill screen
// must stay on as long as another popup is open.
TEST_F(Popups, ClosingAPopupBelowTheTopRemovesOnlyItsOwnEntry) {
  launcher->Show();
  Tap(*launcher->open);
  ASSERT_EQ(Stack(), (std::vector<PopupWindow*>{launcher, dialog}));
  launcher->Close();
  EXPECT_EQ(Stack(), std::vector<PopupWindow*>{dialog});
  EXPECT_TRUE(manager->IsShowingPopup(dialog));
  EXPECT_TRUE(scene.fillScreen->activeSelf());
}

TEST_F(Popups, CloseAllSparesADialogThatRefusesContextClose) {
  launcher->Show();
  e.input().SetMousePosition({-100, -100});
  Tap(*launcher->open);
  // Initialises the same dialog again, now refusing to be closed from outside. Replacing the
  // earlier content does not count as a cancel, which the zero further down confirms.
  auto data = OpenDialog("Stay", false);
  // Neither an outside tap, nor a replacement, nor close-all closes it.
  TapOutside();
  EXPECT_TRUE(dialog->object().activeSelf());
  scene.loadingScreen->SetActive(true);
  manager->CloseAllPopups();
  EXPECT_TRUE(dialog->object().activeSelf());
  EXPECT_FALSE(launcher->object().activeSelf());
  // Closing everything switches off the fill screen and the loading screen even though the dialog
  // is still open.
  EXPECT_FALSE(scene.fillScreen->activeSelf());
  EXPECT_FALSE(scene.loadingScreen->activeSelf());
  EXPECT_EQ(cancels, 0);
  Tap(*dialog->_cancelButton);
  // The button still works, so refusing a context close does not lock the player in.
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(dialog->object().activeSelf());
}

TEST_F(Popups, TemplatePopupsAreFreshCopiesDestroyedWhenClosed) {
  CommonPopupBuilders::RegisterTemplates(e.assets());
  auto entries = CommonPopupBuilders::TemplateEntries();
  // The dialog's template is left out, because the fixture has already registered a ready-made
  // window for that class.
  std::erase_if(entries, [](const PopupBundleLoadEntry& x) { return x.Type == "PopupDialogView"; });
  entries.push_back({"Popups/Unknown", "NoSuchPopup"});
  manager->AddPopups({}, entries);
  // An unknown type name is reported in the log and does not stop the other entries from being
  // added.
  EXPECT_TRUE(e.log().Contains("Popup type NoSuchPopup of Popups/Unknown is unknown"));

  auto data = std::make_shared<TimerPopupData>();
  data->From = 5;
  TimerPopup* a = manager->GetPopup<TimerPopup>();
  TimerPopup* b = manager->GetPopup<TimerPopup>();
  // Checked before use: each call must have returned a window of its own, since template popups
  // are copied and not shared.
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->destroyOnClose());
  // Every copy holds its own asset handle, so two copies mean two live handles even though neither
  // has been shown.
  EXPECT_EQ(e.assets().LiveHandles("Popups/TimerPopup"), 2);
  // A weak check on the object: the reference turns false once the popup is destroyed, where the
  // plain pointer a could no longer be used.
  engine::Ref<TimerPopup> first(a);
  a->Initialize(data)->Show();
  EXPECT_TRUE(manager->IsShowingPopup(a));
  TapOutside();
  EXPECT_FALSE(first);
  // Closing destroyed the first copy and gave back its handle. The one left belongs to b, which
  // was never shown.
  EXPECT_EQ(e.assets().LiveHandles("Popups/TimerPopup"), 1);

  // A class registered nowhere, and one whose template is missing from the catalog.
  manager->RemovePopupClasses({typeid(GameHelpPopup)}, entries);
  EXPECT_EQ(manager->GetPopup<GameHelpPopup>(), nullptr);
  EXPECT_TRUE(e.log().Contains("Popup GameHelpPopup not registered"));
  // Adding an entry does not load anything. The missing template is noticed only when the popup is
  // asked for, and the caller then gets null.
  manager->AddPopups({}, {{"Popups/Missing", "GameHelpPopup"}});
  EXPECT_EQ(manager->GetPopup<GameHelpPopup>(), nullptr);
  EXPECT_TRUE(e.log().Contains("Resource 'Popups/Missing' was loaded with an invalid handle"));
  // The failed load must not leave a handle behind either.
  EXPECT_FALSE(e.log().Contains("not Released"));
}

// The popup belongs to another scene and is registered only as long as the populating object
// lives. Otherwise the manager would keep a pointer into a scene that may be gone.
TEST_F(Popups, PopulatePopupManagerLendsItsScenesPopupsWhileItLives) {
  engine::Scene& other = e.CreateScene("Inventory");
  engine::SceneObject& canvas = UiBuilder::Canvas(other, "InventoryCanvas", 50).object();
  GameHelpPopup& help = CommonPopupBuilders::BuildGameHelpPopup(canvas, 2);
  auto& populate = other.CreateObject("Populate").AddComponent<PopulatePopupManager>();
  populate.PopupWindows = {&help};
  e.Frame();
  EXPECT_EQ(manager->GetPopup<GameHelpPopup>(), &help);
  // Only the populating object is destroyed, not the popup, so the missing registration is its
  // doing.
  e.Destroy(&populate.object());
  e.Frame();
  EXPECT_FALSE(manager->IsRegistered(typeid(GameHelpPopup)));
}

TEST_F(Popups, TheCoreAsksForConfirmationThroughThePresenter) {
  int confirmed = 0, cancelled = 0;
  ConfirmDialogRequest request{"Download failed", "Try again?", "Retry", "Quit", [&] { ++confirmed; },
                               [&] { ++cancelled; }};
  // The interface must resolve to this very manager, so that callers need not know the popup
  // classes.
  ASSERT_EQ(IConfirmDialogPresenter::Instance(), manager);
  IConfirmDialogPresenter::Instance()->ShowConfirmDialog(request);
  EXPECT_EQ(Visible(dialog->_okButtonText.get()), "Retry");
  Tap(*dialog->_cancelButton);
  EXPECT_EQ(cancelled, 1);
  // Both callbacks are null here, and the OK tap below must still close the dialog without calling
  // them.
  IConfirmDialogPresenter::Instance()->ShowConfirmDialog({"Notice", "Done", "OK", "", nullptr, nullptr});
  EXPECT_FALSE(dialog->_cancelButton->object().activeSelf());
  Tap(*dialog->_okButton);
  // Still 0: the first request ended with Cancel, and the second had no callback to count.
  EXPECT_EQ(confirmed, 0);
  EXPECT_FALSE(dialog->object().activeSelf());
}

TEST_F(Popups, IsShowingPopupOfAClassLooksAtTheExactClassOnly) {
  auto& small = CommonPopupBuilders::BuildInputFieldPopupSmallView(PopupParent());
  // Adds a ready-made window after the first frame. The first argument takes existing windows, the
  // second templates to copy from.
  manager->AddPopups({engine::Ref<PopupWindow>(&small)}, {});
  small.Initialize(std::make_shared<InputFieldPopupSmallViewPopupData>())->Show();
  EXPECT_TRUE(manager->IsShowingPopup<InputFieldPopupSmallView>());
  EXPECT_FALSE(manager->IsShowingPopup<InputFieldPopupView>());
  EXPECT_FALSE(manager->IsShowingPopup<InputFieldPopupBigView>());
}

TEST_F(Popups, FadeInfoLinePlaysItsAnimationAndHidesItself) {
  manager->ShowFadeInfoPopup("Zone entered");
  auto* animator = scene.fadeInfoPopup->object().GetComponent<engine::Animator>();
  EXPECT_EQ(animator->lastPlayedState, "FadeInfoPopup");
  EXPECT_EQ(scene.fadeInfoPopup->_message->text, "Zone entered");
  // The fade line goes past the message queue, so it can appear while ordinary messages wait.
  EXPECT_TRUE(manager->InfoMessages().empty());
  e.RunFrames(41);
  EXPECT_FALSE(scene.fadeInfoPopup->object().activeSelf());
}

}  // namespace
}  // namespace varnhold

namespace varnhold {
namespace {

// Records each start and keeps the close action without running it, so the test decides when the
// prompt ends.
class ReviewPrompt : public IReviewPrompt {
 public:
  bool CanBeDisplayed() const override { return canDisplay; }
  void StartReviewFlow(bool directToGoogle, std::function<void()> onCloseAction) override {
    flows.push_back(directToGoogle);
    onClose = std::move(onCloseAction);
  }
  bool canDisplay = false;
  std::vector<bool> flows;
  std::function<void()> onClose;
};

class StatsPanel : public IItemStatsPanel {
 public:
  void Fill(const IInventorySlot& slot) override { filledWith = slot.GetItemId(); }
  // Starts at 0, so the 42 seen later can only come from a call to Fill.
  int filledWith = 0;
};

class Toast : public IAchievementToast {
 public:
  void ShowAchievement(std::shared_ptr<IPopupData> data) override { shown.push_back(data); }
  std::vector<std::shared_ptr<IPopupData>> shown;
};

// Has no windows of its own, so each test fills the manager first and then runs the first frame
// itself.
class ManagerViews : public UiTest {};

TEST_F(ManagerViews, ReviewPromptStatsPanelToastAndHandler) {
  NewPlayerHelpPopup& guide = CommonPopupBuilders::BuildNewPlayerHelpPopup(PopupParent(), 2);
  engine::SceneObject& reviewObject = UiBuilder::Panel(PopupParent(), "Review", {0, 0}, {600, 400});
  reviewObject.SetActive(false);
  auto& review = reviewObject.AddComponent<ReviewPrompt>();
  manager->SetReviewPopup(&review);
  manager->PopupWindows = {&guide};
  e.Frame();

  manager->ShowReviewPopup();  // the prompt says it cannot be displayed
  EXPECT_FALSE(reviewObject.activeSelf());
  review.canDisplay = true;
  manager->ShowReviewPopup();
  EXPECT_TRUE(reviewObject.activeSelf());
  // The plain call passes false for the direct flow and, as the check below shows, hands over no
  // close action.
  EXPECT_EQ(review.flows, std::vector<bool>{false});
  EXPECT_TRUE(scene.fillScreen->activeSelf());
  EXPECT_FALSE(review.onClose);

  int closed = 0;
  manager->ShowSimpleReviewPopup(true, true, [&] { ++closed; });
  EXPECT_EQ(review.flows, (std::vector<bool>{false, true}));
  // The recording prompt does not close itself. The test hides the panel and runs the stored
  // action, which must both open the guide and call the test's own callback.
  reviewObject.SetActive(false);
  review.onClose();
  EXPECT_TRUE(guide.object().activeSelf());
  EXPECT_EQ(closed, 1);

  engine::SceneObject& statsObject = UiBuilder::Panel(scene.canvas->object(), "Stats", {0, 0}, {300, 300});
  auto& stats = statsObject.AddComponent<StatsPanel>();
  manager->ItemStatsPopup = &stats;
  InventorySlot slot;
  slot.ItemId = 42;
  scene.loadingScreen->SetActive(true);
  // The point becomes the panel's position with a depth of 0, and the single scale factor is used
  // on all three axes. The loading screen goes off as well.
  manager->ShowItemStatsPopup(&slot, {300, 200}, 0.5f);
  EXPECT_EQ(stats.filledWith, 42);
  EXPECT_EQ(statsObject.transform().position(), engine::Vector3(300, 200, 0));
  EXPECT_EQ(statsObject.transform().localScale(), engine::Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_FALSE(scene.loadingScreen->activeSelf());
  // A null slot means there is nothing to describe, so the panel is hidden and not filled.
  manager->ShowItemStatsPopup(nullptr, {}, 1);
  EXPECT_FALSE(statsObject.activeSelf());

  engine::SceneObject& toastObject = UiBuilder::Rect(scene.canvas->object(), "Toast", {0, 0}, {300, 100});
  toastObject.SetActive(false);
  auto& toast = toastObject.AddComponent<Toast>();
  manager->SetAchievementPopup(&toast);
  manager->ShowAchievementPopup(std::make_shared<IPopupData>());
  EXPECT_TRUE(toastObject.activeSelf());
  EXPECT_EQ(toast.shown.size(), 1u);

  // A window outside the stack, with a backdrop of its own.
  auto& handler = scene.canvas->object().AddComponent<PopupHandler>();
  handler.FillScreen = &UiBuilder::Stretched(scene.canvas->object(), "HandlerFill");
  handler.FillScreen->SetActive(false);
  SelectionView& window = CommonPopupBuilders::BuildSelectionView(scene.canvas->object(), 2);
  window.object().SetActive(false);
  handler.OpenPopup(&window);
  EXPECT_TRUE(handler.FillScreen->activeSelf());
  TapOutside();
  EXPECT_FALSE(window.object().activeSelf());
  EXPECT_FALSE(handler.FillScreen->activeSelf());
  // The handler must drop its listener when the window closes. Otherwise each reopening would add
  // another one.
  EXPECT_EQ(window.OnWindowClose.ListenerCount(), 0u);
}

TEST_F(ManagerViews, TheManagerLetsGoOfTheServerMessagesAndItsTimerWhenDestroyed) {
  e.Frame();
  // The cast relies on the generic observer being a TableObserver, which is needed to read the
  // number of handlers.
  auto* table = static_cast<TableObserver*>(&PacketObserver::Instance().GenericObserver());
  EXPECT_EQ(table->Count(typeid(ServerInfoPacket)), 1u);
  manager->ShowInfoPopup("a");
  // The second message is what starts the timer, so the manager is destroyed while a tick is still
  // due.
  manager->ShowInfoPopup("b");
  e.Destroy(&manager->object());
  e.Frame();
  EXPECT_EQ(table->Count(typeid(ServerInfoPacket)), 0u);
  // 5000 ms is twice the message period, enough for a tick to arrive. Message a stays on screen
  // because no manager is left to hide it.
  e.timers().AdvanceMs(5000);
  e.RunFrames(5);  // a late tick finds no manager
  EXPECT_EQ(InfoShown(), "a");
  EXPECT_EQ(PopupManager::Instance(), nullptr);
}

}  // namespace
}  // namespace varnhold
