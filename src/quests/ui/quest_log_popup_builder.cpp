/*
 * Builds the quest log popup in code: a top strip of three tabs, the quest page with its list and
 * detail panel, and a page for tasks. Each helper creates one part, wires its buttons to the
 * component's handlers and returns what its caller has to connect. Build calls them from the
 * outside in and finally hands the finished parts to the popup view. The popup, its quest page and
 * its task page are all left inactive, so the caller gets a complete but hidden popup.
 */
#include "quests/ui/quest_log_popup_builder.h"

#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "quests/ui/quest_log_action_panel.h"
#include "quests/ui/npc_task_quest_window.h"
#include "quests/ui/quest_log_popup_view.h"
#include "quests/ui/quest_log_view.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/tab_group.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using QuestLogUi = UiBuilder;

// Makes one row for the recycling list, which receives this function as its row maker. Texts start
// empty and no quest is attached; the row only gets its markers, its name label and the tap
// handler. Anchors and pivot sit at the top centre, so a row's position is measured down from the
// top edge.
engine::SceneObject& QuestLogRow(engine::Transform* parent) {
  engine::SceneObject& row =
      QuestLogUi::Rect(parent->object(), "QuestItem", {0, 0}, {560, QuestLogPopupBuilder::RowHeight});
  engine::RectOf(row).SetAnchors({0.5f, 1}, {0.5f, 1});
  engine::RectOf(row).SetPivot({0.5f, 1});
  auto& cell = row.AddComponent<QuestItemView>();
  cell.SelectedMarker = &QuestLogUi::Image(row, "Selected", {0, 0}, {560, 84}).object();
  engine::Button& tap = QuestLogUi::Button(row, "Select", {0, 0}, {560, 84});
  tap.onClick.AddListener(engine::Delegate<void()>::Bind(&cell, &QuestItemView::OnSelected));
  cell.Name = &QuestLogUi::Label(row, "Name", {-20, 0}, {420, 70}, "", engine::TextKind::Rich);
  cell.TrackedMarker = &QuestLogUi::Image(row, "Tracked", {-250, 0}, {40, 40}).object();
  cell.RewardMarker = &QuestLogUi::Image(row, "Reward", {210, 0}, {40, 40}).object();
  cell.NotificationMarker = &QuestLogUi::Image(row, "Notification", {250, 20}, {30, 30}).object();
  return row;
}

// A strip of tab buttons driving a tab group; returns the tab objects.
std::vector<engine::SceneObject*> QuestLogTabs(engine::SceneObject& strip, TabGroup& group,
                                               const std::vector<std::string>& names, float width) {
  std::vector<engine::Image*> images;
  std::vector<engine::SceneObject*> tabs;
  // Centres the strip around zero: three tabs of width 300 start at -300 and stand at -300, 0 and
  // 300, while two of width 280 stand at -140 and 140. Each button is 10 narrower than its share,
  // which leaves a gap.
  const float start = -width * static_cast<float>(names.size() - 1) / 2;
  for (std::size_t i = 0; i < names.size(); ++i) {
    engine::Button& tab = QuestLogUi::Button(strip, names[i], {start + width * static_cast<float>(i), 0},
                                             {width - 10, 60}, names[i]);
    images.push_back(&tab.object().AddComponent<engine::Image>());
    const int index = static_cast<int>(i);
    // The click handler holds a reference that it tests before use, and its own copy of the index,
    // since the loop variable is gone by the time of a click.
    engine::Ref<TabGroup> groupRef(&group);
    tab.onClick.AddListener(engine::Delegate<void()>::Lambda([groupRef, index] {
      if (groupRef) groupRef->OnTabButtonClicked(index);
    }));
    tabs.push_back(&tab.object());
  }
  group.UsePlainSprites();
  // The images must be in the same order as the buttons, because a click reports only its index to
  // the group.
  group.SetGroup(std::move(images));
  return tabs;
}

// Creates every section the panel switches between and connects it to the matching field. Sections
// may overlap in place, as the description and summary do, because
// QuestLogActionPanelContentView::Set never shows those two together.
QuestLogActionPanelContentView& QuestLogDetailPanel(engine::SceneObject& parent,
                                                    const RewardCellBuilder& cells) {
  engine::SceneObject& root = QuestLogUi::Rect(parent, "ActionPanel", {330, -40}, {700, 720});
  auto& panel = root.AddComponent<QuestLogActionPanelContentView>();
  panel.ScrollView = &root.AddComponent<engine::ScrollRect>();
  panel.ScrollView->horizontal = false;
  // The panel's own rectangle serves as the scroll window, and scrolling is vertical only.
  panel.ScrollView->viewport = &engine::RectOf(root);
  panel.Title = &QuestLogUi::Label(root, "Title", {0, 320}, {660, 60}, "", engine::TextKind::Rich);

  engine::SceneObject& description = QuestLogUi::Rect(root, "DescriptionSection", {0, 220}, {660, 130});
  panel.DescriptionSection = &description;
  panel.Description =
      &QuestLogUi::Label(description, "Description", {0, 0}, {660, 130}, "", engine::TextKind::Rich);

  engine::SceneObject& tip = QuestLogUi::Rect(root, "TipSection", {0, 100}, {660, 100});
  panel.TipSection = &tip;
  panel.Tip = &QuestLogUi::Label(tip, "Tip", {0, 20}, {660, 50}, "", engine::TextKind::Rich);
  panel.ExtendedTip = &QuestLogUi::Label(tip, "ExtendedTip", {0, -30}, {660, 40}, "", engine::TextKind::Rich);

  engine::SceneObject& summary = QuestLogUi::Rect(root, "SummarySection", {0, 180}, {660, 200});
  panel.SummarySection = &summary;
  panel.CompletedSummary =
      &QuestLogUi::Label(summary, "CompletedSummary", {0, 0}, {660, 200}, "", engine::TextKind::Rich);

  // The reward block stands above the description's tip while it can be collected, below it otherwise.
  panel.RewardTopPosition = {0, 10};
  panel.RewardBottomPosition = {0, -120};
  // Starts at the lower position; the panel moves it each time it shows a quest with rewards.
  engine::SceneObject& rewards = QuestLogUi::Rect(root, "Rewards", panel.RewardBottomPosition, {660, 130});
  auto& rewardView = rewards.AddComponent<QuestLogRewardView>();
  panel.RewardView = &rewardView;
  // The cell maker is optional, and without it the block has only its collect button. Cells stand
  // 80 apart from x = -280, so the first three are at -280, -200 and -120. They have to exist
  // before the first reward update, because QuestLogRewardView searches its children just once.
  if (cells) {
    for (int i = 0; i < QuestLogPopupBuilder::RewardCells; ++i)
      cells(rewards, "Reward" + std::to_string(i), {-280.f + 80.f * static_cast<float>(i), 0}, {74, 74});
  }
  engine::Button& collect = QuestLogUi::Button(rewards, "Collect", {250, -50}, {160, 50}, "Collect");
  rewardView.CollectButton = &collect;
  collect.onClick.AddListener(
      engine::Delegate<void()>::Bind(&rewardView, &QuestLogRewardView::OnCollectRewardButtonPressed));

  engine::SceneObject& buttons = QuestLogUi::Rect(root, "ButtonContainer", {0, -310}, {660, 80});
  panel.ButtonContainer = &buttons;
  engine::Button& track = QuestLogUi::Button(buttons, "Track", {-170, 0}, {220, 70}, "Track");
  track.onClick.AddListener(
      engine::Delegate<void()>::Bind(&panel, &QuestLogActionPanelContentView::OnTrackButtonPressed));
  panel.TrackButton = &track.object();
  // Shares the track button's position, which works because only one of the two is active after a
  // quest has been set.
  engine::Button& untrack = QuestLogUi::Button(buttons, "UnTrack", {-170, 0}, {220, 70}, "Untrack");
  untrack.onClick.AddListener(
      engine::Delegate<void()>::Bind(&panel, &QuestLogActionPanelContentView::OnUnTrackButtonPressed));
  panel.UnTrackButton = &untrack.object();
  engine::Button& map = QuestLogUi::Button(buttons, "ViewMap", {170, 0}, {220, 70}, "Map");
  map.onClick.AddListener(
      engine::Delegate<void()>::Bind(&panel, &QuestLogActionPanelContentView::OnViewMapButtonPressed));
  panel.MapViewButton = &map.object();
  // Hidden until a quest is chosen; the instructions hint made by QuestLogList takes the same side
  // of the page meanwhile.
  root.SetActive(false);
  return panel;
}

// Puts the list on the left and the details on the right of one page, then joins them through the
// view added at the end.
QuestLogView& QuestLogList(engine::SceneObject& parent, const RewardCellBuilder& cells) {
  engine::SceneObject& root = QuestLogUi::Rect(parent, "QuestLogView", {0, -40}, {1400, 800});
  // The view listens to its tab strip from its creation step, so the strip is made first.
  engine::SceneObject& strip = QuestLogUi::Rect(root, "QuestTabs", {-380, 350}, {560, 70});
  auto& tabs = strip.AddComponent<TabGroup>();
  QuestLogTabs(strip, tabs, {"Active", "Completed"}, 280);

  QuestLogActionPanelContentView& panel = QuestLogDetailPanel(root, cells);
  engine::SceneObject& hint = QuestLogUi::Rect(root, "InstructionsView", {330, 0}, {700, 200});
  QuestLogUi::Label(hint, "Instructions", {0, 0}, {660, 120}, "Select a quest to see its details");

  engine::SceneObject& listObject = QuestLogUi::Rect(root, "QuestList", {-380, -50}, {580, 680});
  // The list gets the same row height that QuestLogRow uses for its rows, so the two must change
  // together.
  engine::RecyclingScrollList& list = QuestLogUi::RecyclingList(
      listObject, {0, 0}, {580, 680}, QuestLogPopupBuilder::RowHeight, &QuestLogRow);

  engine::SceneObject& banner = QuestLogUi::Rect(root, "NoQuestsBanner", {-380, -50}, {560, 300});
  // Both texts lie on top of each other in the banner, so only one should be active at a time.
  engine::Label& activeText = QuestLogUi::Label(banner, "NoActiveQuests", {0, 0}, {540, 280});
  engine::Label& completedText = QuestLogUi::Label(banner, "NoCompletedQuests", {0, 0}, {540, 280});
  banner.SetActive(false);

  root.SetActive(false);
  // The view is added to an inactive page, so its references can be filled in before the page is
  // ever shown.
  auto& view = root.AddComponent<QuestLogView>();
  view.TabGroup = &tabs;
  view.ActionPanel = &panel;
  view.InstructionsView = &hint;
  view.QuestList = &list;
  view.NoQuestsBanner = &banner;
  view.NoActiveQuestsText = &activeText;
  view.NoCompletedQuestsText = &completedText;
  return view;
}

}  // namespace

QuestLogPopupView& QuestLogPopupBuilder::Build(engine::SceneObject& parent, const RewardCellBuilder& cells) {
  // The popup class is registered on each call, before any of its objects are made.
  PopupClasses::Register<QuestLogPopupView>();
  engine::SceneObject& root = QuestLogUi::Panel(parent, "QuestLogPopupView", {0, 0}, {1500, 960});
  // Switched off before the children are added, so nothing of a half-built popup is displayed.
  root.SetActive(false);
  engine::SceneObject& tabsPanel = QuestLogUi::Rect(root, "Tabs", {0, 430}, {900, 70});
  auto& tabs = tabsPanel.AddComponent<TabGroup>();
  std::vector<engine::SceneObject*> tabObjects =
      QuestLogTabs(tabsPanel, tabs, {"Quests", "Tasks", "Guides"}, 300);
  // Indexes follow the order of the names above: 0 is Quests and 2 is Guides. Tasks, at 1, gets no
  // badge here, so reordering the names would move the badges to the wrong tabs.
  engine::SceneObject& questsBadge = QuestLogUi::Image(*tabObjects[0], "Badge", {130, 20}, {30, 30}).object();
  engine::SceneObject& guidesBadge = QuestLogUi::Image(*tabObjects[2], "Badge", {130, 20}, {30, 30}).object();

  QuestLogView& list = QuestLogList(root, cells);
  engine::SceneObject& taskSlot = QuestLogUi::Rect(root, "TaskQuestLogView", {0, -40}, {1400, 800});
  // The layout fills the slot with the task page; the popup keeps the slot object itself, not the
  // view that is returned.
  TaskQuestLogLayout::Build(taskSlot);
  taskSlot.SetActive(false);

  // Added last, when every part it refers to exists.
  auto& view = root.AddComponent<QuestLogPopupView>();
  view.QuestLogView = &list;
  view.TaskQuestLogView = &taskSlot;
  view.TabsPanel = &tabsPanel;
  view.QuestsTabBadge = &questsBadge;
  view.GuidesTabBadge = &guidesBadge;
  return view;
}

}  // namespace varnhold
