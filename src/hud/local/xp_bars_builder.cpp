/*
 * Builds a column of progress-bar rows in the HUD and wires each row's label, bar and views
 * together, so that one training view reaches every row through its list.
 */
#include "hud/local/xp_bars_builder.h"

#include <string>

#include "hud/local/xp_bars.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

void TrainingXpBarsBuilder::Build(engine::SceneObject& hud) {
  using B = UiBuilder;
  engine::SceneObject& group = B::Rect(hud, "TrainingXpBars", {-800, 330}, {300, 3 * 32});
  auto& training = group.AddComponent<TrainingXpBarsView>();
  for (int i = 0; i < BarCount; ++i) {
    // Rows sit 32 apart around the group's centre: with three bars, y is 32, 0 and -32. Each is 28
    // high, which leaves a gap of 4 between neighbours.
    engine::SceneObject& row = B::Rect(group, "XpBar" + std::to_string(i), {0, 32.f - 32.f * i}, {300, 28});
    auto& info = row.AddComponent<LocalXpBarInfoView>();
    info._skillName = &B::Label(row, "SkillName", {-115, 0}, {70, 28});
    engine::SceneObject& barObject = B::Rect(row, "Bar", {35, 0}, {220, 24});
    auto& bar = barObject.AddComponent<UiProgressBar>();
    // Both trails, so the bar reports reaching either end while a level change plays.
    bar.BottomFillLower = &B::Image(barObject, "FillLower", {0, 0}, {220, 24});
    bar.BottomFillHigher = &B::Image(barObject, "FillHigher", {0, 0}, {220, 24});
    bar.TopFill = &B::Image(barObject, "Fill", {0, 0}, {220, 24});
    bar.Text = &B::Label(barObject, "Text", {0, 0}, {220, 24});
    auto& xp = row.AddComponent<LocalXpView>();
    xp.Bar = &bar;
    auto& view = row.AddComponent<XpBarView>();
    view._localXpView = &xp;
    view._localXpBarInfoView = &info;
    training._xpBarViews.push_back(&view);
    // Switched off once wired and listed, so the row stays hidden until other code activates it.
    row.SetActive(false);
  }
}

}  // namespace varnhold
