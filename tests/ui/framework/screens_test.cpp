/*
 * Drives the menu's stack of screens and checks the views, the loaded scenes, the camera and the
 * HUD against it. ShowScreen adds an entry at once but the scene loads over later frames, so a
 * test either runs frames before it looks at the view or checks the loading state on purpose.
 * Unloading after a close is delayed in the same way. The loads and shownEvents lists record what
 * was loaded and shown, in order, and tell a reused view from a fresh one.
 */
#include <gtest/gtest.h>

#include "support/sandbox_harness.h"
#include "ui/screen_fixture.h"

namespace varnhold {
namespace {

using Screens = ScreenTest;

TEST_F(Screens, TheSameKeyTwiceSharesOneViewAndGoingBackShowsTheFirstData) {
  // With transparent windows off the camera draws the UI layer alone, which the mask checks below
  // need.
  settings->SetTransparentWindows(false);
  auto first = std::make_shared<NamedScreenData>("first");
  auto second = std::make_shared<NamedScreenData>("second");
  menu->ShowScreen(ScreenKeys::BagInventory, first);
  EXPECT_TRUE(LoadingShown());
  e.RunFrames(3);
  RecordingScreenView* view = View(ScreenKeys::BagInventory);
  ASSERT_TRUE(view);
  EXPECT_FALSE(LoadingShown());
  EXPECT_TRUE(Visible(view));
  EXPECT_EQ(camera->cullingMask, menu->UiLayerMask());
  EXPECT_EQ(menu->UiLayerMask(), 1 << 5);
  EXPECT_EQ(camera->clearFlags, engine::ClearFlags::DepthOnly);

  menu->ShowScreen(ScreenKeys::BagInventory, second);
  e.RunFrames(3);
  // Two entries but one load: the second show reuses the view, hiding it once and then handing it
  // the new data.
  EXPECT_EQ(loads, std::vector<std::string>{ScreenKeys::BagInventory});
  EXPECT_EQ(view->hides, 1);
  ASSERT_EQ(view->shown.size(), 2u);
  EXPECT_EQ(view->shown[1], second);
  EXPECT_TRUE(Visible(view));
  EXPECT_TRUE(menu->HasPreviousScreen());

  // PreviousScreen is an action, not a getter: it drops the top entry and shows the one below.
  // That view is already loaded, so the first data is back without running a frame.
  EXPECT_EQ(menu->PreviousScreen(), view);
  ASSERT_EQ(view->shown.size(), 3u);
  EXPECT_EQ(view->shown[2], first);
  EXPECT_TRUE(e.scenes().IsLoaded(ScreenKeys::BagInventory));
  // Every show reached the local player, the re-shows included.
  EXPECT_EQ(shownEvents, (std::vector<ScreenView*>{view, view, view}));
  // One entry is left, and it does not count as a previous screen.
  EXPECT_FALSE(menu->HasPreviousScreen());
}

TEST_F(Screens, AnotherKeyHidesThePreviousViewWhichComesBackWithoutALoad) {
  RecordingScreenView* bag = Open(ScreenKeys::BagInventory);
  ASSERT_TRUE(bag);
  RecordingScreenView* chat = Open(ScreenKeys::ChatWindow);
  ASSERT_TRUE(chat);
  EXPECT_FALSE(Visible(bag));
  EXPECT_TRUE(Visible(chat));
  // The layer records the newer scene, so the older one stays loaded.
  EXPECT_TRUE(e.scenes().IsLoaded(ScreenKeys::BagInventory));

  EXPECT_EQ(menu->PreviousScreen(), bag);
  e.RunFrames(3);
  EXPECT_TRUE(Visible(bag));
  EXPECT_EQ(loads, (std::vector<std::string>{ScreenKeys::BagInventory, ScreenKeys::ChatWindow}));
  // Going back drops the chat entry, and with no other entry using its scene the scene is
  // unloaded. The bag is shown from the scene it kept.
  EXPECT_FALSE(e.scenes().IsLoaded(ScreenKeys::ChatWindow));
  EXPECT_TRUE(menu->IsScreenOpen(ScreenKeys::BagInventory));
  EXPECT_FALSE(menu->IsScreenOpen(ScreenKeys::ChatWindow));
}

TEST_F(Screens, DeeperScreenScenesAreReusedAndUnloadedWhenTheScreensClose) {
  RecordingScreenView* bag = Open(ScreenKeys::BagInventory);
  Open(ScreenKeys::ChatWindow);
  // The bag's scene is still loaded for the entry below: it is shown again, not loaded twice.
  EXPECT_EQ(Open(ScreenKeys::BagInventory), bag);
  // Two null pointers would pass the comparison above, so this also proves that there is a view.
  ASSERT_TRUE(bag);
  EXPECT_TRUE(Visible(bag));
  Open(ScreenKeys::MapWindow);
  EXPECT_EQ(loads, (std::vector<std::string>{ScreenKeys::BagInventory, ScreenKeys::ChatWindow, ScreenKeys::MapWindow}));
  // The stack holds bag, chat, bag and map: four entries on three loaded scenes.
  EXPECT_EQ(menu->StackSize(), 4u);
  menu->CloseScreens();
  e.RunFrames(3);
  for (const char* key : {ScreenKeys::BagInventory, ScreenKeys::ChatWindow, ScreenKeys::MapWindow}) {
    EXPECT_FALSE(e.scenes().IsLoaded(key)) << key;
  }
  // Scenes kept for deeper entries are tracked apart from the newest one, and the close must clear
  // that record as well.
  EXPECT_EQ(menu->DisplacedSceneCount(), 0u);
  EXPECT_FALSE(e.log().Contains("not Released"));
}

TEST_F(Screens, AScreenOpenedAgainWhileItsSceneIsLeavingWaitsForItAndShowsInANewLoad) {
  // The Ref turns false once the old view is destroyed, which a raw pointer could not tell. The
  // wait below relies on it.
  const engine::Ref<RecordingScreenView> first(Open(ScreenKeys::SettingsWindow));
  ASSERT_TRUE(first);
  // Closed and opened again before the scene's unload has happened: the leaving view is not taken over.
  menu->CloseScreens();
  // Confirms that the unload is still pending; without that the test would not reach the case it
  // is meant for.
  ASSERT_TRUE(e.scenes().IsLoaded(ScreenKeys::SettingsWindow));
  menu->ShowScreen(ScreenKeys::SettingsWindow);
  // Waits for both halves: the old view is gone and a new one is visible. A visible view alone
  // could still be the leaving one.
  ASSERT_TRUE(vhtest::RunFramesUntil(e, [&] {
    RecordingScreenView* view = View(ScreenKeys::SettingsWindow);
    return !first && view && Visible(view);
  }));
  ScreenView* shown = nullptr;
  EXPECT_TRUE(menu->TryGetScreen(ScreenKeys::SettingsWindow, shown));
  EXPECT_EQ(shown, View(ScreenKeys::SettingsWindow));
  EXPECT_EQ(loads, (std::vector<std::string>{ScreenKeys::SettingsWindow, ScreenKeys::SettingsWindow}));
  // Once it is back a close unloads it as ever.
  menu->CloseScreens();
  EXPECT_TRUE(vhtest::RunFramesUntil(e, [&] { return !e.scenes().IsLoaded(ScreenKeys::SettingsWindow); }));
}

TEST_F(Screens, AScreenThatLeavesTheStackWhileLoadingNeverAppears) {
  menu->ShowScreen(ScreenKeys::ShopWindow);
  // The shop is taken off the stack by going back and the news by a close, so both ways out are
  // tried during a load.
  EXPECT_EQ(menu->PreviousScreen(), nullptr);
  menu->ShowScreen(ScreenKeys::NewsWindow);
  menu->CloseScreens();
  // Enough frames for both loads to finish, so that a late arrival would have had its chance to
  // show.
  e.RunFrames(5);
  EXPECT_FALSE(LoadingShown());
  EXPECT_FALSE(e.scenes().IsLoaded(ScreenKeys::ShopWindow));
  EXPECT_FALSE(e.scenes().IsLoaded(ScreenKeys::NewsWindow));
  EXPECT_TRUE(shownEvents.empty());
  EXPECT_FALSE(e.log().Contains("not Released"));
  EXPECT_FALSE(e.log().Contains("invalid state"));
}

TEST_F(Screens, BackWithOneEntryEmptiesTheStackButLeavesTheScreenShown) {
  RecordingScreenView* bag = Open(ScreenKeys::BagInventory);
  ASSERT_TRUE(bag);
  // Going back from the last entry returns null and empties the stack, yet hides nothing. Calling
  // it again on the empty stack returns null too.
  EXPECT_FALSE(menu->HasPreviousScreen());
  EXPECT_EQ(menu->PreviousScreen(), nullptr);
  EXPECT_FALSE(menu->IsScreenOpen());
  EXPECT_TRUE(Visible(bag));
  EXPECT_EQ(menu->PreviousScreen(), nullptr);
}

TEST_F(Screens, CloseRestoresWorldAndHudOnlyWhenSomethingIsOpen) {
  auto& hud = e.CreateObject("HUD");
  auto& hudCanvas = hud.AddComponent<engine::Canvas>();
  menu->SetHudCanvas(&hudCanvas);
  settings->SetTransparentWindows(false);

  // Values unlike those a close would set, so that any write by CloseScreens with nothing open is
  // noticed.
  camera->cullingMask = 0x3;
  camera->clearFlags = engine::ClearFlags::DepthOnly;
  hudCanvas.SetEnabled(false);
  menu->CloseScreens();
  EXPECT_EQ(camera->cullingMask, 0x3);
  EXPECT_EQ(camera->clearFlags, engine::ClearFlags::DepthOnly);
  EXPECT_FALSE(hudCanvas.enabled());

  hudCanvas.SetEnabled(true);
  RecordingScreenView* bag = Open(ScreenKeys::BagInventory);
  ASSERT_TRUE(bag);
  EXPECT_FALSE(hudCanvas.enabled());
  RecordingScreenView* chat = Open(ScreenKeys::ChatWindow);
  ASSERT_TRUE(chat);
  menu->CloseScreens();
  EXPECT_FALSE(menu->IsScreenOpen());
  EXPECT_TRUE(hudCanvas.enabled());
  // The mask the camera had when it was first taken.
  EXPECT_EQ(camera->cullingMask, 0x3);
  // The flags are set to Skybox and not restored: before the first screen the camera had
  // DepthOnly. The mask does return to its earlier value.
  EXPECT_EQ(camera->clearFlags, engine::ClearFlags::Skybox);
  EXPECT_FALSE(Visible(chat));
  EXPECT_EQ(chat->hides, 1);
  // The chat's opening hid the bag once and the close hides it again, so a view must put up with
  // being hidden twice.
  EXPECT_EQ(bag->hides, 2);
  e.RunFrames(3);
  EXPECT_FALSE(e.scenes().IsLoaded(ScreenKeys::ChatWindow));
}

TEST_F(Screens, TransparentWindowsKeepTheWorldAndTranslucentScreens) {
  settings->SetTransparentWindows(true);
  RecordingScreenView* bag = Open(ScreenKeys::BagInventory);
  ASSERT_TRUE(bag);
  EXPECT_EQ(camera->cullingMask, kGameLayers);
  EXPECT_EQ(camera->clearFlags, engine::ClearFlags::Skybox);
  auto* group = bag->GetComponent<engine::CanvasGroup>();
  EXPECT_FLOAT_EQ(group->alpha, 0.75f);
  settings->SetTransparentWindows(false);
  // A shown view follows the setting while it is open, without being shown again.
  EXPECT_FLOAT_EQ(group->alpha, 1.f);
  menu->Render3D(false, false);
  EXPECT_EQ(camera->cullingMask, 1 << 5);
  menu->Render3D(true, true);
  EXPECT_EQ(camera->cullingMask, kGameLayers);
  // A hidden view no longer follows the setting.
  menu->CloseScreens();
  settings->SetTransparentWindows(true);
  // The group can still be read because no frame has run since the close, and its scene goes on a
  // later one.
  EXPECT_FLOAT_EQ(group->alpha, 1.f);
}

TEST_F(Screens, AScreenStillLoadingIsNotFound) {
  menu->ShowScreen(ScreenKeys::SettingsWindow);
  ScreenView* found = nullptr;
  // The entry is on the stack straight away, so IsScreenOpen says yes while TryGetScreen, which
  // needs a view, says no.
  EXPECT_FALSE(menu->TryGetScreen(ScreenKeys::SettingsWindow, found));
  EXPECT_TRUE(menu->IsScreenOpen(ScreenKeys::SettingsWindow));
  e.RunFrames(3);
  EXPECT_TRUE(menu->TryGetScreen(ScreenKeys::SettingsWindow, found));
  EXPECT_EQ(found, View(ScreenKeys::SettingsWindow));
  EXPECT_FALSE(menu->TryGetScreen(ScreenKeys::ChatWindow, found));
}

TEST_F(Screens, AFailedLoadOrASceneWithoutAViewLeavesTheStackAsItWas) {
  RecordingScreenView* bag = Open(ScreenKeys::BagInventory);
  ASSERT_TRUE(bag);
  e.scenes().SetFailing(ScreenKeys::ChatWindow, true);
  menu->ShowScreen(ScreenKeys::ChatWindow);
  EXPECT_TRUE(LoadingShown());
  e.RunFrames(3);
  EXPECT_FALSE(LoadingShown());
  // The failed entry is taken off again, and the bag underneath ends up visible.
  EXPECT_EQ(menu->StackSize(), 1u);
  EXPECT_FALSE(menu->IsScreenOpen(ScreenKeys::ChatWindow));
  EXPECT_TRUE(Visible(bag));
  EXPECT_TRUE(e.log().Contains("The screen 'ChatWindow' could not be loaded"));
  // The failed scene is no longer recorded, so a later attempt loads it again.
  e.scenes().SetFailing(ScreenKeys::ChatWindow, false);
  RecordingScreenView* chat = Open(ScreenKeys::ChatWindow);
  ASSERT_TRUE(chat);
  EXPECT_TRUE(Visible(chat));
  EXPECT_FALSE(Visible(bag));

  // This scene loads but holds no view. Its entry is dropped like a failed one, and the scene
  // itself then has to be unloaded, hence the extra frames below.
  menu->ShowScreen("EmptyWindow");
  e.RunFrames(3);
  EXPECT_TRUE(e.log().Contains("Couldn't find the ScreenView 'EmptyWindow'"));
  EXPECT_FALSE(LoadingShown());
  EXPECT_EQ(menu->StackSize(), 2u);
  EXPECT_TRUE(Visible(chat));
  e.RunFrames(3);
  EXPECT_FALSE(e.scenes().IsLoaded("EmptyWindow"));

  // A key the scene collection does not know.
  menu->ShowScreen("NoSuchWindow");
  // No frame is run here: an unknown key is refused within the call, before any load starts.
  EXPECT_EQ(menu->StackSize(), 2u);
  EXPECT_TRUE(e.log().Contains("Cannot find 'NoSuchWindow' in SceneCollectionDefinition"));
  EXPECT_TRUE(Visible(chat));
}

TEST_F(Screens, HudSubCanvasesAreCollectedOnceFromTheFirstCanvas) {
  auto& hud = e.CreateObject("HUD");
  auto& hudCanvas = hud.AddComponent<engine::Canvas>();
  // The return type is spelled out because a lambda would otherwise return a copy of the canvas.
  auto make = [&](const char* name, bool overrideSorting, int order, bool active) -> engine::Canvas& {
    auto& o = e.CreateObject(name, &hud);
    auto& c = o.AddComponent<engine::Canvas>();
    c.overrideSorting = overrideSorting;
    c.sortingOrder = order;
    o.SetActive(active);
    return c;
  };
  auto& low = make("Low", true, 1, true);
  make("High", true, 2, true);
  make("Inherited", false, 0, true);
  auto& hidden = make("Hidden", true, -3, false);
  menu->SetHudCanvas(&hudCanvas);
  // High, with order 2, and Inherited, which does not override sorting, are left out. An inactive
  // object is collected as well, and the list keeps child order: 1 comes before -3.
  ASSERT_EQ(menu->AllHudCanvas().size(), 2u);
  EXPECT_EQ(menu->AllHudCanvas()[0].get(), &low);
  EXPECT_EQ(menu->AllHudCanvas()[1].get(), &hidden);
  auto& other = e.CreateObject("Other").AddComponent<engine::Canvas>();
  menu->SetHudCanvas(&other);
  EXPECT_EQ(menu->HudCanvas(), &other);
  // A later canvas replaces the main one but not the collected list, so RenderHud switches off the
  // new canvas and the old sub-canvases together.
  EXPECT_EQ(menu->AllHudCanvas().size(), 2u);
  menu->RenderHud(false);
  EXPECT_FALSE(low.enabled());
  EXPECT_FALSE(other.enabled());
}

TEST_F(Screens, EntriesCompareByDataAndKey) {
  ScreenViewData a, b;
  a.SceneName = b.SceneName = ScreenKeys::MapWindow;
  EXPECT_TRUE(a.Equals(b));
  a.ScreenData = std::make_shared<NamedScreenData>("x");
  EXPECT_FALSE(a.Equals(b));
  b.ScreenData = std::make_shared<NamedScreenData>("x");
  // The two data objects are distinct but hold the same name, so entries compare by content and
  // not by pointer. Equal entries must then give equal hashes.
  EXPECT_TRUE(a.Equals(b));
  EXPECT_EQ(a.Hash(), b.Hash());
  b.SceneName = ScreenKeys::ShopWindow;
  EXPECT_FALSE(a.Equals(b));
  // Adding or removing a screen key means changing this count.
  EXPECT_EQ(ScreenKeys::All().size(), 22u);
}

TEST_F(Screens, ThePrintedViewShowsTheStack) {
  EXPECT_TRUE(Contains(DumpUi(e), "Screen stack: empty"));
  Open(ScreenKeys::BagInventory);
  menu->ShowScreen(ScreenKeys::ChatWindow);
  // The newest entry is printed first. No frame runs after ShowScreen, so the chat is still marked
  // as loading.
  EXPECT_TRUE(Contains(DumpUi(e), "Screen stack: ChatWindow (loading) BagInventory"));
}

}  // namespace
}  // namespace varnhold
