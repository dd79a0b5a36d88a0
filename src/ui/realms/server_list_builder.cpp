/*
 * Builds the realm list in code: a search field and a recycling list under one root, then the
 * ServerListView that drives them. Row is handed to the recycling list as the maker of its row
 * objects. Typing goes from the search field to OnFilterModified, and a press on a row goes to
 * ServerListItemView::Select. Rows are not told their list; they find it by walking up their
 * parents, so the view has to sit above them.
 */
#include "ui/realms/server_list_builder.h"

#include "engine/ui/rect_transform.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

// Makes a blank row; its texts and the choice of background are filled in by
// ServerListItemView::ScrollCellIndex.
engine::SceneObject& Row(engine::Transform* parent) {
  engine::SceneObject& content = parent->object();
  engine::SceneObject& row =
      UiBuilder::Rect(content, "ServerRow", {0, 0}, {760, ServerListBuilder::RowHeight});
  // Hung from the top of the content, where the list counts its rows from.
  engine::RectOf(row).SetAnchors({0.5f, 1}, {0.5f, 1});
  // With the pivot on the top edge as well, position 0 puts the row flush with the content's top
  // and -90 puts it one RowHeight lower.
  engine::RectOf(row).SetPivot({0.5f, 1});
  auto& view = row.AddComponent<ServerListItemView>();
  view._activeBg =
      engine::Ref<engine::SceneObject>(&UiBuilder::Image(row, "Selected", {0, 0}, {760, 86}).object());
  view._inactiveBg =
      engine::Ref<engine::SceneObject>(&UiBuilder::Image(row, "Plain", {0, 0}, {760, 86}).object());
  view._name = engine::Ref<engine::Label>(&UiBuilder::Label(row, "Name", {-250, 0}, {240, 60}));
  // Age, activity and population are rich text because the view fills them with colour-tagged
  // words.
  view._age = engine::Ref<engine::Label>(
      &UiBuilder::Label(row, "Age", {0, 0}, {160, 60}, "", engine::TextKind::Rich));
  view._activity = engine::Ref<engine::Label>(
      &UiBuilder::Label(row, "Activity", {160, 0}, {160, 60}, "", engine::TextKind::Rich));
  view._population = engine::Ref<engine::Label>(
      &UiBuilder::Label(row, "Population", {310, 0}, {140, 60}, "", engine::TextKind::Rich));
  // As large as the backgrounds, so a press anywhere on them selects the row. The height of 86
  // leaves 4 of the 90 units of RowHeight as a gap between rows.
  engine::Button& select = UiBuilder::Button(row, "Select", {0, 0}, {760, 86});
  select.onClick.AddListener(engine::Delegate<void()>::Bind(&view, &ServerListItemView::Select));
  return row;
}

}  // namespace

ServerList ServerListBuilder::Build(engine::SceneObject& parent) {
  ServerList list;
  list.root = &UiBuilder::Rect(parent, "ServerList", {0, 0}, {800, 640});
  list.search = &UiBuilder::InputField(*list.root, "Search", {0, 280}, {500, 60});
  list.scroll = &UiBuilder::RecyclingList(*list.root, {0, -40}, {780, 540}, RowHeight, &Row);
  // The list reads the realms when it is created, so it comes after its scroll list.
  list.view = &list.root->AddComponent<ServerListView>();
  list.view->ScrollRect = engine::Ref<engine::RecyclingScrollList>(list.scroll);
  list.search->onValueChanged.AddListener(
      engine::Delegate<void(std::string)>::Bind(list.view, &ServerListView::OnFilterModified));
  // It became visible before it had its scroll list.
  if (list.view->isActiveAndEnabled()) list.view->UpdateView();
  return list;
}

}  // namespace varnhold
