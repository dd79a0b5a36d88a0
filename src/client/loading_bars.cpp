/*
 * Builds the drawn parts of a loading bar and wires them to one of two drivers. Both entry points
 * share one builder for the fill, the end markers and the riding effect. The streamer variant
 * makes its own bar object and fills in an existing overlay, while the in-scene variant works on
 * the object it is given and adds both the driving component and a text label.
 */
#include "client/loading_bars.h"

#include "client/ui_loading_streamer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "ui/framework/progress_bar.h"
#include "ui/framework/ui_builder.h"

namespace varnhold {

namespace {

using B = UiBuilder;

struct BarParts {
  engine::Image* fill = nullptr;
  engine::SceneObject* effect = nullptr;
  engine::SceneObject* start = nullptr;
  engine::SceneObject* end = nullptr;
};

// Drawn only: a loading screen's bar never takes a tap.
BarParts BuildParts(engine::SceneObject& bar) {
  BarParts parts;
  parts.fill = &B::Image(bar, "Fill", {0, 0}, {LoadingBars::kWidth, LoadingBars::kHeight});
  // Progress is drawn by the fill amount, so the image keeps its full size; it starts at 0 and
  // nothing shows before the first update.
  parts.fill->fillMethod = engine::ImageFillMethod::Horizontal;
  parts.fill->raycastTarget = false;
  parts.fill->SetFillAmount(0);
  // The markers bound the effect's travel: with a width of 1200 they sit at x -600 and 600, and
  // the effect starts at -600 to match the empty fill.
  parts.start = &B::Rect(bar, "StartPoint", {-LoadingBars::kWidth / 2, 0}, {0, 0});
  parts.end = &B::Rect(bar, "EndPoint", {LoadingBars::kWidth / 2, 0}, {0, 0});
  engine::Image& effect = B::Image(bar, "EndBarEffect", {-LoadingBars::kWidth / 2, 0}, {60, 60});
  effect.raycastTarget = false;
  parts.effect = &effect.object();
  return parts;
}

}  // namespace

void LoadingBars::AddStreamerBar(UILoadingStreamer& streamer, engine::SceneObject& parent,
                                 engine::Vector2 offset) {
  engine::SceneObject& bar = B::Rect(parent, "LoadingBar", offset, {kWidth, kHeight});
  const BarParts parts = BuildParts(bar);
  streamer.progressImg = engine::Ref<engine::Image>(parts.fill);
  streamer.EndBarEffect =
      engine::Ref<engine::RectTransform>(parts.effect->GetComponent<engine::RectTransform>());
  streamer.StartPoint =
      engine::Ref<engine::RectTransform>(parts.start->GetComponent<engine::RectTransform>());
  streamer.EndPoint = engine::Ref<engine::RectTransform>(parts.end->GetComponent<engine::RectTransform>());
}

LoadingProgressBar& LoadingBars::AddInSceneBar(engine::SceneObject& bar) {
  const BarParts parts = BuildParts(bar);
  // Woken by the bar's first fill below the top.
  parts.effect->SetActive(false);
  auto& loading = bar.AddComponent<LoadingProgressBar>();
  loading.LoadingBar = parts.fill;
  loading.LoadingText = &B::Label(bar, "LoadingText", {0, 40}, {kWidth, 40});
  loading.EndBarEffect = parts.effect;
  loading.StartPoint = &parts.start->transform();
  loading.EndPoint = &parts.end->transform();
  return loading;
}

}  // namespace varnhold
