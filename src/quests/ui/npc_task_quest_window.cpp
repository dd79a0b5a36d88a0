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

using TB = UiBuilder;

engine::Ref<engine::Label> TaskLabel(engine::SceneObject& parent, const std::string& name, engine::Vector2 offset,
                                     engine::Vector2 size, const std::string& text = "") {
  return engine::Ref<engine::Label>(&TB::Label(parent, name, offset, size, text, engine::TextKind::Rich));
}

engine::Ref<engine::SceneObject> TaskMarker(engine::SceneObject& parent, const std::string& name,
                                            engine::Vector2 offset, engine::Vector2 size) {
  engine::SceneObject& marker = TB::Image(parent, name, offset, size).object();
  marker.SetActive(false);
  return engine::Ref<engine::SceneObject>(&marker);
}

template <class View>
void OnTaskPress(engine::Button& button, View& view, void (View::*press)()) {
  engine::Ref<View> ref(&view);
  button.onClick += [ref, press] {
    if (ref) (ref.get()->*press)();
  };
}

CountdownTimerView& TaskCountdown(engine::SceneObject& parent, engine::Vector2 offset) {
  engine::Label& text = TB::Label(parent, "Countdown", offset, {220, 50});
  auto& countdown = text.object().AddComponent<CountdownTimerView>();
  countdown._countdownText = &text;
  return countdown;
}

void OpenShopButton(engine::SceneObject& parent, engine::Ref<engine::SceneObject>& slot, engine::Vector2 offset) {
  engine::Button& shop = TB::Button(parent, "OpenShop", offset, {220, 60}, "More Slots");
  auto& open = shop.object().AddComponent<OpenShop>();
  OnTaskPress<OpenScreenAction>(shop, open, &OpenScreenAction::Run);
  slot = engine::Ref<engine::SceneObject>(&shop.object());
}

void OfferItem(engine::SceneObject& content, int index) {
  const float y = 300 - 110.f * static_cast<float>(index % 6);
  const float x = -450 + 900.f * static_cast<float>(index / 6 % 2);
  engine::SceneObject& row = TB::Rect(content, "Offer" + std::to_string(index), {x, y}, {880, 100});
  auto& item = row.AddComponent<NpcTaskQuestItemView>();
  item.DailyToken = TaskMarker(row, "DailyToken", {-420, 30}, {30, 30});
  item.TaskQuestName = TaskLabel(row, "TaskQuestName", {-200, 25}, {400, 45});
  item.Location = TaskLabel(row, "Location", {-200, -25}, {400, 40});
  item.Reward = TaskLabel(row, "Reward", {80, 25}, {220, 40});
  item.ChestRewardButtonView = engine::Ref<ChestRewardButtonView>(&TaskRewardButtonLayout::Build(row, {80, -20}));
  engine::Button& accept = TB::Button(row, "AcceptButton", {330, 0}, {180, 70}, "ACCEPT");
  item.AcceptButton = engine::Ref<engine::Button>(&accept);
  item.ButtonText = engine::Ref<engine::Label>(TB::Caption(accept));
  OnTaskPress(accept, item, &NpcTaskQuestItemView::AcceptTask);
  engine::Button& locked = TB::Button(row, "LockedButton", {330, 0}, {180, 70}, "LOCKED");
  item.LockedButton = engine::Ref<engine::Button>(&locked);
  locked.interactable = false;
  locked.object().SetActive(false);
  engine::Button& map = TB::Button(row, "ViewMapButton", {200, 0}, {70, 70}, "Map");
  OnTaskPress(map, item, &NpcTaskQuestItemView::OnViewMapButtonPressed);
  row.SetActive(false);
}

void ManageItem(engine::SceneObject& content, int index) {
  engine::SceneObject& row =
      TB::Rect(content, "HeldTask" + std::to_string(index), {0, 250 - 160.f * static_cast<float>(index)}, {1700, 150});
  auto& item = row.AddComponent<NpcManageTaskQuestItemView>();
  item.DailyToken = TaskMarker(row, "DailyToken", {-820, 40}, {30, 30});
  item.TaskQuestName = TaskLabel(row, "TaskQuestName", {-550, 40}, {500, 50});
  item.Progress = TaskLabel(row, "Progress", {-550, -30}, {300, 50});
  item.Reward = TaskLabel(row, "Reward", {-100, 40}, {300, 50});
  item.ChestRewardButtonView = engine::Ref<ChestRewardButtonView>(&TaskRewardButtonLayout::Build(row, {-100, -30}));
  item.TimeLeft = TaskLabel(row, "TimeLeft", {250, 40}, {260, 50});
  item.CountdownTimerView = engine::Ref<CountdownTimerView>(&TaskCountdown(row, {250, -30}));
  item.CountdownTimerView->_countdownText = item.TimeLeft.get();
  engine::Button& complete = TB::Button(row, "CompleteButton", {650, 0}, {240, 80}, "COMPLETE");
  item.CompleteButton = engine::Ref<engine::Button>(&complete);
  OnTaskPress(complete, item, &NpcManageTaskQuestItemView::OnCompleteButtonPressed);
  engine::Button& abandon = TB::Button(row, "AbandonButton", {650, 0}, {240, 80}, "ABANDON");
  item.AbandonButton = engine::Ref<engine::Button>(&abandon);
  OnTaskPress(abandon, item, &NpcManageTaskQuestItemView::OnAbandonButtonPressed);
  engine::Button& expired = TB::Button(row, "ExpiredButton", {650, 0}, {240, 80}, "REMOVE");
  item.ExpiredButton = engine::Ref<engine::Button>(&expired);
  OnTaskPress(expired, item, &NpcManageTaskQuestItemView::OnExpiredButtonPressed);
  row.SetActive(false);
}

NpcTaskQuestsView& OffersPage(engine::SceneObject& content) {
  engine::SceneObject& page = TB::Rect(content, "Offers", {0, -40}, {1800, 860});
  auto& offers = page.AddComponent<NpcTaskQuestsView>();
  offers.SlotsText = TaskLabel(page, "SlotsText", {700, 380}, {200, 50});
  OpenShopButton(page, offers.OpenShopButton, {450, 380});
  offers.TimerHeading = TaskLabel(page, "TimerHeading", {-600, 380}, {300, 50});
  offers.CountdownTimerView = engine::Ref<CountdownTimerView>(&TaskCountdown(page, {-350, 380}));
  engine::SceneObject& none = TB::Rect(page, "NoTasks", {0, 0}, {1000, 300});
  offers.NoTasksTitle = TaskLabel(none, "Title", {0, 40}, {1000, 60});
  offers.NoTasksInstructions = TaskLabel(none, "Instructions", {0, -40}, {1000, 60});
  none.SetActive(false);
  offers.NoTasks = engine::Ref<engine::SceneObject>(&none);
  engine::SceneObject& list = TB::Rect(page, "Content", {0, -40}, {1800, 760});
  offers.Content = engine::Ref<engine::SceneObject>(&list);
  for (int i = 0; i < NpcTaskQuestWindow::kOfferViews; ++i) OfferItem(list, i);
  return offers;
}

NpcManageTaskQuestsView& ManagePage(engine::SceneObject& content) {
  engine::SceneObject& page = TB::Rect(content, "Manage", {0, -40}, {1800, 860});
  auto& manage = page.AddComponent<NpcManageTaskQuestsView>();
  manage.SlotsText = TaskLabel(page, "SlotsText", {700, 380}, {200, 50});
  OpenShopButton(page, manage.OpenShopButton, {450, 380});
  engine::SceneObject& none = TB::Rect(page, "NoTasks", {0, 0}, {1000, 200});
  TB::Label(none, "Title", {0, 0}, {1000, 60}, "You have no tasks. Accept one from the task boards");
  none.SetActive(false);
  manage.NoTasks = engine::Ref<engine::SceneObject>(&none);
  engine::SceneObject& list = TB::Rect(page, "Content", {0, -40}, {1800, 760});
  manage.Content = engine::Ref<engine::SceneObject>(&list);
  for (int i = 0; i < NpcTaskQuestWindow::kManageViews; ++i) ManageItem(list, i);
  return manage;
}

}  // namespace

std::function<void(engine::SceneObject&)>& TaskRewardButtonLayout::CellMaker() {
  static std::function<void(engine::SceneObject&)> maker;
  return maker;
}

ChestRewardButtonView& TaskRewardButtonLayout::Build(engine::SceneObject& parent, engine::Vector2 offset) {
  engine::Button& button = TB::Button(parent, "ChestRewardButton", offset, {220, 60});
  auto& chest = button.object().AddComponent<ChestRewardButtonView>();
  chest.ChestName = engine::Ref<engine::Label>(TB::Caption(button));
  if (chest.ChestName) chest.ChestName->kind = engine::TextKind::Rich;
  engine::SceneObject& slot = TB::Rect(button.object(), "SlotWidget", {-140, 0}, {60, 60});
  chest.SlotWidget = engine::Ref<engine::SceneObject>(&slot);
  if (auto& maker = CellMaker()) maker(slot);
  OnTaskPress(button, chest, &ChestRewardButtonView::ViewReward);
  return chest;
}

NpcTaskQuestWindow NpcTaskQuestWindow::Build(engine::Scene& scene) {
  NpcTaskQuestWindow built;
  engine::Canvas& canvas = TB::Canvas(scene, "NpcTaskQuestCanvas", 20);
  canvas.object().SetActive(false);
  engine::SceneObject& root = TB::Stretched(canvas.object(), "NpcTaskQuestInventoryView");
  root.AddComponent<engine::CanvasGroup>();
  auto& view = root.AddComponent<NpcTaskQuestInventoryView>();
  built.view = &view;
  engine::SceneObject& content = TB::Stretched(root, "Content");
  TB::Label(content, "Header", {0, 480}, {600, 70}, "Tasks");

  engine::SceneObject& strip = TB::Rect(content, "Tabs", {-500, 400}, {800, 70});
  auto& tabs = strip.AddComponent<TabGroup>();
  tabs.TabActive = std::make_shared<engine::Sprite>();
  tabs.TabInactive = std::make_shared<engine::Sprite>();
  std::vector<engine::Image*> images;
  const char* names[] = {"Normal", "Daily", "Manage"};
  for (int i = 0; i < 3; ++i) {
    engine::Button& tab = TB::Button(strip, names[i], {-250.f + 250.f * static_cast<float>(i), 0}, {240, 70}, names[i]);
    images.push_back(tab.object().GetComponent<engine::Image>());
    engine::Ref<NpcTaskQuestInventoryView> ref(&view);
    tab.onClick += [ref, i] {
      if (ref) ref->SelectTab(i);
    };
    built.tabButtons.push_back(&tab);
  }
  tabs.SetGroup(images);
  view.TabGroup = engine::Ref<TabGroup>(&tabs);

  NpcTaskQuestsView& offers = OffersPage(content);
  // The daily badge sits on the daily tab.
  offers.NewDailyNotification = TaskMarker(built.tabButtons[1]->object(), "NewDailyNotification", {100, 25}, {30, 30});
  view.NpcTaskQuestsView = engine::Ref<NpcTaskQuestsView>(&offers);
  NpcManageTaskQuestsView& manage = ManagePage(content);
  manage.ActionNotification = TaskMarker(built.tabButtons[2]->object(), "ActionNotification", {100, 25}, {30, 30});
  view.NpcManageTaskQuestsView = engine::Ref<NpcManageTaskQuestsView>(&manage);

  engine::Button& refresh = TB::Button(content, "Refresh", {650, 480}, {160, 60}, "Refresh");
  OnTaskPress(refresh, view, &NpcTaskQuestInventoryView::RefreshTasks);
  built.refreshButton = &refresh;
  CloseScreens::AddButton(content);
  canvas.object().SetActive(true);
  return built;
}

NpcTaskQuestInventoryView* NpcTaskQuestWindow::Find(engine::Engine& engine) {
  return FindInScreenScene<NpcTaskQuestInventoryView>(engine, ScreenKeys::NpcTaskQuestWindow);
}

TaskQuestLogView& TaskQuestLogLayout::Build(engine::SceneObject& page) {
  auto& log = page.AddComponent<TaskQuestLogView>();
  engine::SceneObject& banner = TB::Label(page, "NoTasksBanner", {-450, 0}, {800, 60}, "You have no tasks").object();
  banner.SetActive(false);
  log.NoTasksBanner = engine::Ref<engine::SceneObject>(&banner);
  engine::SceneObject& hint = TB::Label(page, "Instructions", {450, 0}, {800, 60}, "Select a task").object();
  log.Instructions = engine::Ref<engine::SceneObject>(&hint);
  log.ScrollList = engine::Ref<engine::RecyclingScrollList>(&TB::RecyclingList(
      page, {-450, -20}, {800, 700}, kRowHeight, [](engine::Transform* parent) -> engine::SceneObject& {
        engine::SceneObject& row = parent->object().scene().CreateObject("TaskQuestItem", parent);
        row.AddComponent<engine::RectTransform>().SetSizeDelta({800, kRowHeight});
        auto& cell = row.AddComponent<TaskQuestItemView>();
        cell.NameText = TaskLabel(row, "Name", {0, 0}, {600, 60});
        cell.SelectedMarker = TaskMarker(row, "Selected", {-380, 0}, {20, 70});
        cell.CompletedMarker = TaskMarker(row, "Completed", {350, 0}, {40, 40});
        cell.ExpiredMarker = TaskMarker(row, "Expired", {350, 0}, {40, 40});
        cell.TrackedMarker = TaskMarker(row, "Tracked", {300, 0}, {40, 40});
        engine::Button& select = row.AddComponent<engine::Button>();
        OnTaskPress(select, cell, &TaskQuestItemView::OnSelected);
        return row;
      }));
  engine::SceneObject& panelObject = TB::Rect(page, "TaskPanel", {450, 0}, {800, 800});
  auto& panel = panelObject.AddComponent<TaskQuestLogActionPanelContentView>();
  panel.Title = TaskLabel(panelObject, "Title", {0, 350}, {700, 60});
  panel.DailyToken = TaskMarker(panelObject, "DailyToken", {-330, 350}, {40, 40});
  panel.Description = TaskLabel(panelObject, "Description", {0, 200}, {700, 200});
  panel.Progress = TaskLabel(panelObject, "Progress", {0, 50}, {700, 60});
  panel.Location = TaskLabel(panelObject, "Location", {0, -30}, {700, 60});
  panel.CountdownTimerView = engine::Ref<CountdownTimerView>(&TaskCountdown(panelObject, {0, -110}));
  panel.ChestRewardButtonView =
      engine::Ref<ChestRewardButtonView>(&TaskRewardButtonLayout::Build(panelObject, {0, -200}));
  engine::Button& track = TB::Button(panelObject, "TrackButton", {-200, -330}, {220, 70}, "Track");
  panel.TrackButton = engine::Ref<engine::Button>(&track);
  OnTaskPress(track, panel, &TaskQuestLogActionPanelContentView::OnTrackButtonPressed);
  engine::Button& untrack = TB::Button(panelObject, "UnTrackButton", {-200, -330}, {220, 70}, "Untrack");
  panel.UnTrackButton = engine::Ref<engine::Button>(&untrack);
  OnTaskPress(untrack, panel, &TaskQuestLogActionPanelContentView::OnUnTrackButtonPressed);
  engine::Button& map = TB::Button(panelObject, "ViewMapButton", {200, -330}, {220, 70}, "Map");
  OnTaskPress(map, panel, &TaskQuestLogActionPanelContentView::OnViewMapButtonPressed);
  panelObject.SetActive(false);
  log.ActionPanel = engine::Ref<TaskQuestLogActionPanelContentView>(&panel);
  return log;
}

}  // namespace varnhold
