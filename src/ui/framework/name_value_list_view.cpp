/*
 * Shows a list of name and value pairs by creating rows on demand and reusing them on later calls,
 * with a row's active flag marking whether it is in use, which is also what Shown goes by.
 */
#include "ui/framework/name_value_list_view.h"

#include "ui/framework/ui_builder.h"

namespace varnhold {

NameValueItemView& NameValueListView::Row(std::size_t index) {
  while (_rows.size() <= index) {
    // Rows go down in steps of 40, so index 3 sits at y -120, and the height of 36 leaves a gap of
    // 4.
    const float y = -40.0f * static_cast<float>(_rows.size());
    engine::SceneObject& row =
        UiBuilder::Rect(object(), "Row" + std::to_string(_rows.size()), {0, y}, {400, 36});
    auto& item = row.AddComponent<NameValueItemView>();
    item.Name = &UiBuilder::Label(row, "Name", {-100, 0}, {200, 36});
    item.Value = &UiBuilder::Label(row, "Value", {100, 0}, {200, 36});
    _rows.emplace_back(&item);
  }
  return *_rows[index];
}

void NameValueListView::Set(const std::vector<Pair>& pairs) {
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    NameValueItemView& row = Row(i);
    if (row.Name) row.Name->SetText(pairs[i].first);
    if (row.Value) row.Value->SetText(pairs[i].second);
    if (!row.object().activeSelf()) row.object().SetActive(true);
  }
  // Runs to the end of _rows, so an empty list, as from Clear, hides every row.
  for (std::size_t i = pairs.size(); i < _rows.size(); ++i) {
    if (_rows[i] && _rows[i]->object().activeSelf()) _rows[i]->object().SetActive(false);
  }
}

std::vector<NameValueListView::Pair> NameValueListView::Shown() const {
  std::vector<Pair> out;
  for (const auto& row : _rows) {
    if (!row || !row->object().activeSelf()) continue;
    out.emplace_back(row->Name ? row->Name->text : "", row->Value ? row->Value->text : "");
  }
  return out;
}

}  // namespace varnhold
