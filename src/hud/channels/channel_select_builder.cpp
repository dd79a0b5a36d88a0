/*
 * Builds the channel popup and its HUD entry in code and wires their buttons to the views'
 * methods. Build makes the panel top to bottom, stores each piece in the ChannelSelectView field
 * that drives it, and returns the pieces that callers reach directly. Row is handed to the
 * recycling list as the function that makes a row. A tab's position in the strip doubles as its
 * ChannelFilter value, and the later tab lookups rely on that.
 */
#include "hud/channels/channel_select_builder.h"

#include "engine/ui/rect_transform.h"
#include "hud/actions/popup_actions.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {
namespace {

// The row hangs from the top centre of its parent, with anchor and pivot both at the top edge. Its
// images are 76 high in a RowHeight of 80, which leaves a gap of 4 between neighbours.
engine::SceneObject& Row(engine::Transform* parent) {
  engine::SceneObject& row =
      UiBuilder::Rect(parent->object(), "ChannelRow", {0, 0}, {700, ChannelSelectBuilder::RowHeight});
  engine::RectOf(row).SetAnchors({0.5f, 1}, {0.5f, 1});
  engine::RectOf(row).SetPivot({0.5f, 1});
  auto& view = row.AddComponent<ChannelListItemView>();
  view.ActiveBg =
      engine::Ref<engine::SceneObject>(&UiBuilder::Image(row, "Selected", {0, 0}, {700, 76}).object());
  view.InactiveBg =
      engine::Ref<engine::SceneObject>(&UiBuilder::Image(row, "Plain", {0, 0}, {700, 76}).object());
  view.PlayerName = engine::Ref<engine::Label>(&UiBuilder::Label(row, "PlayerName", {-240, 0}, {200, 60}));
  view.Name = engine::Ref<engine::Label>(
      &UiBuilder::Label(row, "Name", {0, 0}, {300, 60}, "", engine::TextKind::Rich));
  view.OnlineCount = engine::Ref<engine::Label>(
      &UiBuilder::Label(row, "Online", {260, 0}, {140, 60}, "", engine::TextKind::Rich));
  // As wide and high as the background images, so a tap anywhere on the visible row reaches
  // Select.
  engine::Button& select = UiBuilder::Button(row, "Select", {0, 0}, {700, 76});
  select.onClick.AddListener(engine::Delegate<void()>::Bind(&view, &ChannelListItemView::Select));
  return row;
}

}  // namespace

ChannelSelect ChannelSelectBuilder::Build(engine::SceneObject& parent) {
  PopupClasses::Register<ChannelSelectView>();
  ChannelSelect built;
  engine::SceneObject& root = UiBuilder::Panel(parent, "ChannelSelectView", {0, 0}, {800, 900});
  // Made inactive before the view is added, so the half-built popup is not on screen.
  root.SetActive(false);
  auto& view = root.AddComponent<ChannelSelectView>();
  built.view = &view;
  // Rich text, because SetCurrentChannel writes colour tags into both header labels.
  view.CurrentChannelName = engine::Ref<engine::Label>(
      &UiBuilder::Label(root, "Current", {-200, 400}, {360, 60}, "", engine::TextKind::Rich));
  view.CurrentChannelOnline = engine::Ref<engine::Label>(
      &UiBuilder::Label(root, "Online", {200, 400}, {300, 60}, "", engine::TextKind::Rich));
  engine::SceneObject& strip = UiBuilder::Rect(root, "Tabs", {0, 320}, {760, 70});
  auto& tabs = strip.AddComponent<TabGroup>();
  tabs.UsePlainSprites();
  std::vector<engine::Image*> images;
  const char* names[] = {"Faction", "Open", "Friends", "Guild"};
  // The order of the names must follow the values of ChannelFilter, since i is cast to it on a
  // click. The centres fall at -285, -95, 95 and 285, and a width of 180 on a step of 190 leaves
  // 10 between tabs.
  for (int i = 0; i < 4; ++i) {
    engine::Button& tab =
        UiBuilder::Button(strip, names[i], {-285.f + 190.f * static_cast<float>(i), 0}, {180, 60}, names[i]);
    images.push_back(&tab.object().AddComponent<engine::Image>());
    // The capture of view refers to the component itself and stays valid after Build returns, for
    // as long as the component lives; i is copied because it changes with each pass.
    tab.onClick.AddListener(
        engine::Delegate<void()>::Lambda([&view, i] { view.SetTab(static_cast<ChannelFilter>(i)); }));
    built.tabs.push_back(&tab);
  }
  tabs.SetGroup(std::move(images));
  view.FactionTabGroup = engine::Ref<TabGroup>(&tabs);
  // Indices 2 and 3 are Friends and Guild in the names above. The view gets the whole button
  // objects, so it can hide a tab together with its label.
  view.FriendsTab = engine::Ref<engine::SceneObject>(&built.tabs[2]->object());
  view.GuildTab = engine::Ref<engine::SceneObject>(&built.tabs[3]->object());
  view.ChannelTitles = engine::Ref<engine::SceneObject>(
      &UiBuilder::Label(root, "ChannelTitles", {0, 260}, {700, 40}, "Channel  Online").object());
  view.PlayerAndChannelTitles = engine::Ref<engine::SceneObject>(
      &UiBuilder::Label(root, "PlayerAndChannelTitles", {0, 260}, {700, 40}, "Player  Channel  Online")
           .object());
  view.NoFriendsOnlineBanner = engine::Ref<engine::SceneObject>(
      &UiBuilder::Label(root, "NoFriendsOnline", {0, 0}, {700, 60}, "No friends online").object());
  // The rows find their list among their parents.
  engine::SceneObject& listObject = UiBuilder::Rect(root, "ChannelList", {0, -40}, {720, 560});
  built.scroll = &UiBuilder::RecyclingList(listObject, {0, 0}, {720, 560}, RowHeight, &Row);
  auto& list = listObject.AddComponent<ChannelListView>();
  list.ScrollRect = engine::Ref<engine::RecyclingScrollList>(built.scroll);
  view.ChannelListView = engine::Ref<ChannelListView>(&list);
  view.JoinButton =
      engine::Ref<engine::Button>(&UiBuilder::Button(root, "Join", {150, -390}, {240, 80}, "Join"));
  view.JoinButton->onClick.AddListener(
      engine::Delegate<void()>::Bind(&view, &ChannelSelectView::OnJoinButtonPressed));
  built.refresh = &UiBuilder::Button(root, "Refresh", {-150, -390}, {240, 80}, "Refresh");
  built.refresh->onClick.AddListener(
      engine::Delegate<void()>::Bind(&view, &ChannelSelectView::OnRefreshButtonPressed));
  return built;
}

// ChannelSelectUi sits on the holder and not on the button, because it switches the holder's
// children on and off. The holder itself stays active when the button is hidden.
ChannelHudEntry ChannelSelectBuilder::BuildHudEntry(engine::SceneObject& hud) {
  ChannelHudEntry entry;
  engine::SceneObject& holder = UiBuilder::Rect(hud, "ChannelSelectUi", {820, 470}, {240, 90});
  entry.button = &UiBuilder::Button(holder, "Channel", {0, 0}, {220, 80}, "Channel");
  auto& open = entry.button->object().AddComponent<OpenChannelSelect>();
  entry.button->onClick.AddListener(engine::Delegate<void()>::Bind(&open, &OpenChannelSelect::Run));
  entry.holder = &holder.AddComponent<ChannelSelectUi>();
  return entry;
}

}  // namespace varnhold
