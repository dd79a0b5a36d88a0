/*
 * Builds the task giver's window and the task page of the quest log in code, creating the objects,
 * placing them and connecting presses to view methods. Small helpers make labels, hidden markers,
 * countdowns and rows; the page builders combine them and return the view they filled. The giver's
 * window is wired under an inactive canvas that is switched on last, so its views wake with their
 * parts in place. Rows are made once as a fixed set, while the log page uses a recycling list that
 * makes its cells through a callback.
 */
#include "quests/ui/npc_task_quest_window.h"

#include <string>

#include "hud/actions/screen_actions.h"
#include "quests/ui/npc_task_quest_inventory_view.h"
#include "quests/ui/npc_task_quest_item_view.h"
#include "quests/ui/npc_task_quests_view.h"
#include "quests/ui/task_chest_reward_button_view.h"
#include "quests/ui/task_quest_log_view.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/menu_manager.h"
#include "ui/framework/screen_lookup.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using TaskWindowUi = UiBuilder;

// Labels default to rich text, so names and rewards with colour tags show as coloured text and not
// as raw tags.
engine::Ref<engine::Label> TaskWindowLabel(engine::SceneObject& parent, const std::string& name, engine::Vector2 offset,
                                     engine::Vector2 size, const std::string& text = "") {
  return engine::Ref<engine::Label>(&TaskWindowUi::Label(parent, name, offset, size, text, engine::TextKind::Rich));
}

// Markers start hidden; the view that receives the Ref decides when one appears.
engine::Ref<engine::SceneObject> TaskWindowMarker(engine::SceneObject& parent, const std::string& name,
                                            engine::Vector2 offset, engine::Vector2 size) {
  engine::SceneObject& marker = TaskWindowUi::Image(parent, name, offset, size).object();
  marker.SetActive(false);
  return engine::Ref<engine::SceneObject>(&marker);
}

// The handler holds a Ref, so a press after the view is gone does nothing. View is deduced from
// both the object and the method pointer, and the two must agree unless the type is named at the
// call.
template <class View>
void OnTaskWindowPress(engine::Button& button, View& view, void (View::*press)()) {
  engine::Ref<View> ref(&view);
  button.onClick += [ref, press] {
    if (ref) (ref.get()->*press)();
  };
}

// The countdown is placed on its label's own object and writes there until a caller points it at
// another label.
CountdownTimerView& TaskWindowCountdown(engine::SceneObject& parent, engine::Vector2 offset) {
  engine::Label& text = TaskWindowUi::Label(parent, "Countdown", offset, {220, 50});
  auto& countdown = text.object().AddComponent<CountdownTimerView>();
  countdown._countdownText = &text;
  return countdown;
}

void TaskWindowShopButton(engine::SceneObject& parent, engine::Ref<engine::SceneObject>& slot, engine::Vector2 offset) {
  engine::Button& shop = TaskWindowUi::Button(parent, "OpenShop", offset, {220, 60}, "More Slots");
  auto& open = shop.object().AddComponent<OpenShop>();
  // The base type is named because the method pointer belongs to OpenScreenAction while the object
  // is an OpenShop; deduction would find two different types and fail to compile.
  OnTaskWindowPress<OpenScreenAction>(shop, open, &OpenScreenAction::Run);
  // The button's object is handed back through the caller's field, so the page view can show or
  // hide it.
  slot = engine::Ref<engine::SceneObject>(&shop.object());
}

void TaskWindowOfferItem(engine::SceneObject& content, int index) {
  // Rows fill a column of six from the top, then the column to its right. Index 0 lies at (-450,
  // 300) and index 7 at (450, 190). The grid has twelve distinct places: index 12 would land on
  // index 0 again.
  const float y = 300 - 110.f * static_cast<float>(index % 6);
  const float x = -450 + 900.f * static_cast<float>(index / 6 % 2);
  engine::SceneObject& row = TaskWindowUi::Rect(content, "Offer" + std::to_string(index), {x, y}, {880, 100});
  auto& item = row.AddComponent<NpcTaskQuestItemView>();
  item.DailyToken = TaskWindowMarker(row, "DailyToken", {-420, 30}, {30, 30});
  item.TaskQuestName = TaskWindowLabel(row, "TaskQuestName", {-200, 25}, {400, 45});
  item.Location = TaskWindowLabel(row, "Location", {-200, -25}, {400, 40});
  item.Reward = TaskWindowLabel(row, "Reward", {80, 25}, {220, 40});
  item.ChestRewardButtonView = engine::Ref<ChestRewardButtonView>(&TaskRewardButtonLayout::Build(row, {80, -20}));
  engine::Button& accept = TaskWindowUi::Button(row, "AcceptButton", {330, 0}, {180, 70}, "ACCEPT");
  item.AcceptButton = engine::Ref<engine::Button>(&accept);
  // Set writes "ACCEPT" or "SLOTS FULL" into the button's own caption, so no separate label is
  // made.
  item.ButtonText = engine::Ref<engine::Label>(TaskWindowUi::Caption(accept));
  OnTaskWindowPress(accept, item, &NpcTaskQuestItemView::AcceptTask);
  // The locked button covers the same place as the accept button, and Set shows one of the two. It
  // gets no press handler and is never interactable.
  engine::Button& locked = TaskWindowUi::Button(row, "LockedButton", {330, 0}, {180, 70}, "LOCKED");
  item.LockedButton = engine::Ref<engine::Button>(&locked);
  locked.interactable = false;
  locked.object().SetActive(false);
  engine::Button& map = TaskWindowUi::Button(row, "ViewMapButton", {200, 0}, {70, 70}, "Map");
  OnTaskWindowPress(map, item, &NpcTaskQuestItemView::OnViewMapButtonPressed);
  // The row holds no task yet, so it stays hidden until the page has one to show in it.
  row.SetActive(false);
}

void TaskWindowManageItem(engine::SceneObject& content, int index) {
  // Held tasks stack in one column, 160 apart with a height of 150, which leaves a gap of 10.
  // Index 2 lies at y = 250 - 320 = -70.
  engine::SceneObject& row =
      TaskWindowUi::Rect(content, "HeldTask" + std::to_string(index), {0, 250 - 160.f * static_cast<float>(index)}, {1700, 150});
  auto& item = row.AddComponent<NpcManageTaskQuestItemView>();
  item.DailyToken = TaskWindowMarker(row, "DailyToken", {-820, 40}, {30, 30});
  item.TaskQuestName = TaskWindowLabel(row, "TaskQuestName", {-550, 40}, {500, 50});
  item.Progress = TaskWindowLabel(row, "Progress", {-550, -30}, {300, 50});
  item.Reward = TaskWindowLabel(row, "Reward", {-100, 40}, {300, 50});
  item.ChestRewardButtonView = engine::Ref<ChestRewardButtonView>(&TaskRewardButtonLayout::Build(row, {-100, -30}));
  item.TimeLeft = TaskWindowLabel(row, "TimeLeft", {250, 40}, {260, 50});
  item.CountdownTimerView = engine::Ref<CountdownTimerView>(&TaskWindowCountdown(row, {250, -30}));
  // The countdown is redirected to TimeLeft, so the running time and the fixed words "Never" and
  // "Expired" share one label. Without this, StartTimer's words and the countdown would stand in
  // two places.
  item.CountdownTimerView->_countdownText = item.TimeLeft.get();
  // Complete, abandon and remove share one place. This relies on the row's Set and SetNotFound
  // showing just one of them; until then the whole row is hidden.
  engine::Button& complete = TaskWindowUi::Button(row, "CompleteButton", {650, 0}, {240, 80}, "COMPLETE");
  item.CompleteButton = engine::Ref<engine::Button>(&complete);
  OnTaskWindowPress(complete, item, &NpcManageTaskQuestItemView::OnCompleteButtonPressed);
  engine::Button& abandon = TaskWindowUi::Button(row, "AbandonButton", {650, 0}, {240, 80}, "ABANDON");
  item.AbandonButton = engine::Ref<engine::Button>(&abandon);
  OnTaskWindowPress(abandon, item, &NpcManageTaskQuestItemView::OnAbandonButtonPressed);
  engine::Button& expired = TaskWindowUi::Button(row, "ExpiredButton", {650, 0}, {240, 80}, "REMOVE");
  item.ExpiredButton = engine::Ref<engine::Button>(&expired);
  OnTaskWindowPress(expired, item, &NpcManageTaskQuestItemView::OnExpiredButtonPressed);
  row.SetActive(false);
}

// Makes the page for both boards: normal and daily offers share one list of rows, and the view is
// told which board to show.
NpcTaskQuestsView& TaskWindowOffersPage(engine::SceneObject& content) {
  engine::SceneObject& page = TaskWindowUi::Rect(content, "Offers", {0, -40}, {1800, 860});
  auto& offers = page.AddComponent<NpcTaskQuestsView>();
  offers.SlotsText = TaskWindowLabel(page, "SlotsText", {700, 380}, {200, 50});
  TaskWindowShopButton(page, offers.OpenShopButton, {450, 380});
  offers.TimerHeading = TaskWindowLabel(page, "TimerHeading", {-600, 380}, {300, 50});
  offers.CountdownTimerView = engine::Ref<CountdownTimerView>(&TaskWindowCountdown(page, {-350, 380}));
  // Title and instructions are children of this object, so switching it shows or hides both. Their
  // texts start empty and are left for the view to fill.
  engine::SceneObject& none = TaskWindowUi::Rect(page, "NoTasks", {0, 0}, {1000, 300});
  offers.NoTasksTitle = TaskWindowLabel(none, "Title", {0, 40}, {1000, 60});
  offers.NoTasksInstructions = TaskWindowLabel(none, "Instructions", {0, -40}, {1000, 60});
  none.SetActive(false);
  offers.NoTasks = engine::Ref<engine::SceneObject>(&none);
  engine::SceneObject& list = TaskWindowUi::Rect(page, "Content", {0, -40}, {1800, 760});
  offers.Content = engine::Ref<engine::SceneObject>(&list);
  // The rows are made up front and kOfferViews fixes their number, so raising it also needs places
  // in the row grid.
  for (int i = 0; i < NpcTaskQuestWindow::kOfferViews; ++i) TaskWindowOfferItem(list, i);
  return offers;
}

// Follows the offers page, but its empty message is a fixed text and it has no countdown of its
// own, since each held row carries one.
NpcManageTaskQuestsView& TaskWindowManagePage(engine::SceneObject& content) {
  engine::SceneObject& page = TaskWindowUi::Rect(content, "Manage", {0, -40}, {1800, 860});
  auto& manage = page.AddComponent<NpcManageTaskQuestsView>();
  manage.SlotsText = TaskWindowLabel(page, "SlotsText", {700, 380}, {200, 50});
  TaskWindowShopButton(page, manage.OpenShopButton, {450, 380});
  engine::SceneObject& none = TaskWindowUi::Rect(page, "NoTasks", {0, 0}, {1000, 200});
  TaskWindowUi::Label(none, "Title", {0, 0}, {1000, 60}, "You have no tasks. Accept one from the task boards");
  none.SetActive(false);
  manage.NoTasks = engine::Ref<engine::SceneObject>(&none);
  engine::SceneObject& list = TaskWindowUi::Rect(page, "Content", {0, -40}, {1800, 760});
  manage.Content = engine::Ref<engine::SceneObject>(&list);
  for (int i = 0; i < NpcTaskQuestWindow::kManageViews; ++i) TaskWindowManageItem(list, i);
  return manage;
}

}  // namespace

// One shared function, created empty on first use and returned by reference so that other code can
// assign it. It is read while a button is being built, so a maker set later does not reach buttons
// that already exist.
std::function<void(engine::SceneObject&)>& TaskRewardButtonLayout::CellMaker() {
  static std::function<void(engine::SceneObject&)> maker;
  return maker;
}

ChestRewardButtonView& TaskRewardButtonLayout::Build(engine::SceneObject& parent, engine::Vector2 offset) {
  engine::Button& button = TaskWindowUi::Button(parent, "ChestRewardButton", offset, {220, 60});
  auto& chest = button.object().AddComponent<ChestRewardButtonView>();
  chest.ChestName = engine::Ref<engine::Label>(TaskWindowUi::Caption(button));
  // The caption is switched to rich text because it shows the chest's name, which may carry colour
  // tags.
  if (chest.ChestName) chest.ChestName->kind = engine::TextKind::Rich;
  engine::SceneObject& slot = TaskWindowUi::Rect(button.object(), "SlotWidget", {-140, 0}, {60, 60});
  chest.SlotWidget = engine::Ref<engine::SceneObject>(&slot);
  // Without a maker the slot stays an empty rectangle and the button still works.
  if (auto& maker = CellMaker()) maker(slot);
  OnTaskWindowPress(button, chest, &ChestRewardButtonView::ViewReward);
  return chest;
}

NpcTaskQuestWindow NpcTaskQuestWindow::Build(engine::Scene& scene) {
  NpcTaskQuestWindow built;
  engine::Canvas& canvas = TaskWindowUi::Canvas(scene, "NpcTaskQuestCanvas", 20);
  // Components added below an inactive canvas do not wake yet. If the canvas were active, the
  // inventory view would wake before its pages were set, and its Awake would skip hiding the
  // manage page.
  canvas.object().SetActive(false);
  engine::SceneObject& root = TaskWindowUi::Stretched(canvas.object(), "NpcTaskQuestInventoryView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<NpcTaskQuestInventoryView>();
  built.view = &view;
  engine::SceneObject& content = TaskWindowUi::Stretched(root, "Content");
  TaskWindowUi::Label(content, "Header", {0, 480}, {600, 70}, "Tasks");

  engine::SceneObject& strip = TaskWindowUi::Rect(content, "Tabs", {-500, 400}, {800, 70});
  auto& tabs = strip.AddComponent<TabGroup>();
  tabs.TabActive = std::make_shared<engine::Sprite>();
  tabs.TabInactive = std::make_shared<engine::Sprite>();
  std::vector<engine::Image*> images;
  // The order must match NpcTaskQuestInventoryViews, because the loop index is passed straight to
  // SelectTab: Normal is 0, Daily 1 and Manage 2. The buttons stand at x -250, 0 and 250.
  const char* names[] = {"Normal", "Daily", "Manage"};
  for (int i = 0; i < 3; ++i) {
    engine::Button& tab = TaskWindowUi::Button(strip, names[i], {-250.f + 250.f * static_cast<float>(i), 0}, {240, 70}, names[i]);
    // Images are collected in tab order, so that an index means the same tab in the group as it
    // does in SelectTab.
    images.push_back(tab.object().GetComponent<engine::Image>());
    engine::Ref<NpcTaskQuestInventoryView> ref(&view);
    // The index is captured by value; a reference would be left dangling once the loop has ended.
    tab.onClick += [ref, i] {
      if (ref) ref->SelectTab(i);
    };
    built.tabButtons.push_back(&tab);
  }
  tabs.SetGroup(images);
  view.TabGroup = engine::Ref<TabGroup>(&tabs);

  NpcTaskQuestsView& offers = TaskWindowOffersPage(content);
  // The daily badge sits on the daily tab.
  offers.NewDailyNotification = TaskWindowMarker(built.tabButtons[1]->object(), "NewDailyNotification", {100, 25}, {30, 30});
  view.NpcTaskQuestsView = engine::Ref<NpcTaskQuestsView>(&offers);
  NpcManageTaskQuestsView& manage = TaskWindowManagePage(content);
  // The marker belongs to the manage page's view but hangs on the tab button, so it can be seen
  // while that page is switched off.
  manage.ActionNotification = TaskWindowMarker(built.tabButtons[2]->object(), "ActionNotification", {100, 25}, {30, 30});
  view.NpcManageTaskQuestsView = engine::Ref<NpcManageTaskQuestsView>(&manage);

  engine::Button& refresh = TaskWindowUi::Button(content, "Refresh", {650, 480}, {160, 60}, "Refresh");
  // Sends the same request as the automatic refresh; the boards change when the answer arrives,
  // not at the press.
  OnTaskWindowPress(refresh, view, &NpcTaskQuestInventoryView::RefreshTasks);
  built.refreshButton = &refresh;
  CloseScreens::AddButton(content);
  // Activation comes after the last part is wired, since this is when the views wake.
  canvas.object().SetActive(true);
  return built;
}

// The view is looked up through its screen key at each call, so no pointer is kept here that could
// outlive the scene.
NpcTaskQuestInventoryView* NpcTaskQuestWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<NpcTaskQuestInventoryView>(engine, ScreenKeys::NpcTaskQuestWindow);
}

// Adds the log view to a page the caller owns: a list on the left and, on the right, a hint and a
// detail panel that take up the same area.
TaskQuestLogView& TaskQuestLogLayout::Build(engine::SceneObject& page) {
  auto& log = page.AddComponent<TaskQuestLogView>();
  engine::SceneObject& banner = TaskWindowUi::Label(page, "NoTasksBanner", {-450, 0}, {800, 60}, "You have no tasks").object();
  banner.SetActive(false);
  log.NoTasksBanner = engine::Ref<engine::SceneObject>(&banner);
  // The hint stays visible, unlike the banner and the panel, so a freshly built page asks the
  // player to select a task.
  engine::SceneObject& hint = TaskWindowUi::Label(page, "Instructions", {450, 0}, {800, 60}, "Select a task").object();
  log.Instructions = engine::Ref<engine::SceneObject>(&hint);
  // The list calls this function whenever it needs another cell. It captures nothing, so it does
  // not depend on locals of Build that are gone by then.
  log.ScrollList = engine::Ref<engine::RecyclingScrollList>(&TaskWindowUi::RecyclingList(
      page, {-450, -20}, {800, 700}, kRowHeight, [](engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& row = parent->object().scene().CreateObject("TaskQuestItem", parent);
        // The row's height must equal the height given to the list, so both use kRowHeight.
        row.AddComponent<engine::RectTransform>().SetSizeDelta({800, kRowHeight});
        auto& cell = row.AddComponent<TaskQuestItemView>();
        cell.NameText = TaskWindowLabel(row, "Name", {0, 0}, {600, 60});
        cell.SelectedMarker = TaskWindowMarker(row, "Selected", {-380, 0}, {20, 70});
        // The completed and expired markers share one place, so the cell should show one at a
        // time; the tracked marker stands beside them and can appear with either.
        cell.CompletedMarker = TaskWindowMarker(row, "Completed", {350, 0}, {40, 40});
        cell.ExpiredMarker = TaskWindowMarker(row, "Expired", {350, 0}, {40, 40});
        cell.TrackedMarker = TaskWindowMarker(row, "Tracked", {300, 0}, {40, 40});
        // The button is a component of the row itself, so the row as a whole is the target for a
        // press.
        engine::Button& select = row.AddComponent<engine::Button>();
        OnTaskWindowPress(select, cell, &TaskQuestItemView::OnSelected);
        return row;
      }));
  engine::SceneObject& panelObject = TaskWindowUi::Rect(page, "TaskPanel", {450, 0}, {800, 800});
  auto& panel = panelObject.AddComponent<TaskQuestLogActionPanelContentView>();
  panel.Title = TaskWindowLabel(panelObject, "Title", {0, 350}, {700, 60});
  panel.DailyToken = TaskWindowMarker(panelObject, "DailyToken", {-330, 350}, {40, 40});
  panel.Description = TaskWindowLabel(panelObject, "Description", {0, 200}, {700, 200});
  panel.Progress = TaskWindowLabel(panelObject, "Progress", {0, 50}, {700, 60});
  panel.Location = TaskWindowLabel(panelObject, "Location", {0, -30}, {700, 60});
  // Unlike in the held rows, the countdown keeps the label made with it, as the panel has no
  // separate time label.
  panel.CountdownTimerView = engine::Ref<CountdownTimerView>(&TaskWindowCountdown(panelObject, {0, -110}));
  panel.ChestRewardButtonView =
      engine::Ref<ChestRewardButtonView>(&TaskRewardButtonLayout::Build(panelObject, {0, -200}));
  // Track and untrack share one place and both start active inside the hidden panel, so the
  // panel's view has to choose between them before it is shown.
  engine::Button& track = TaskWindowUi::Button(panelObject, "TrackButton", {-200, -330}, {220, 70}, "Track");
  panel.TrackButton = engine::Ref<engine::Button>(&track);
  OnTaskWindowPress(track, panel, &TaskQuestLogActionPanelContentView::OnTrackButtonPressed);
  engine::Button& untrack = TaskWindowUi::Button(panelObject, "UnTrackButton", {-200, -330}, {220, 70}, "Untrack");
  panel.UnTrackButton = engine::Ref<engine::Button>(&untrack);
  OnTaskWindowPress(untrack, panel, &TaskQuestLogActionPanelContentView::OnUnTrackButtonPressed);
  engine::Button& map = TaskWindowUi::Button(panelObject, "ViewMapButton", {200, -330}, {220, 70}, "Map");
  OnTaskWindowPress(map, panel, &TaskQuestLogActionPanelContentView::OnViewMapButtonPressed);
  // The panel has no task to describe yet and would cover the hint, so it starts hidden.
  panelObject.SetActive(false);
  log.ActionPanel = engine::Ref<TaskQuestLogActionPanelContentView>(&panel);
  return log;
}

}  // namespace varnhold
