/*
 * Drives a loading overlay through real engine frames and checks what it shows. The fixture builds
 * a small scene, wires every part the overlay refers to and runs one frame, after which the scene
 * manager knows the overlay. Each test then calls Show with a progress function and steps frames,
 * so that function and the streamer's state are the inputs, while fill, text and active flags are
 * the outputs. Map readiness is asked separately, through an engine singleton.
 */
#include "client/ui_loading_streamer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/definitions/hint_manager.h"
#include "core/scenes/scene_manager.h"
#include "engine/engine.h"
#include "world/streaming/imap_readiness.h"
#include "world/streaming/streamer_manager.h"

namespace varnhold {
namespace {

// Answers from two public flags, both true at first, so a test can spoil one condition at a time.
class Readiness : public engine::Component, public IMapReadiness {
 public:
  bool pools = true;
  bool safe = true;
  bool PoolsInitialized() const override { return pools; }
  bool EntitiesInSafePositions() const override { return safe; }
};

class Overlay : public ::testing::Test {
 protected:
  Overlay() {
    auto& managers = engine.CreateObject("Managers");
    scenes = &managers.AddComponent<SceneManager>();
    streamers = &managers.AddComponent<StreamerManager>();
    auto& canvas = engine.CreateObject("Canvas");
    auto& bar = engine.CreateObject("Bar", &canvas);
    auto& start = engine.CreateObject("Start", &canvas);
    auto& end = engine.CreateObject("End", &canvas);
    auto& effect = engine.CreateObject("Effect", &canvas);
    logo = &engine.CreateObject("Logo", &canvas);
    tagline = &engine.CreateObject("Tagline", &canvas);
    auto& hint = engine.CreateObject("Hint", &canvas);
    // The two end points lie 100 apart on x, which makes the effect's position easy to work out
    // from the fill.
    start.transform().SetPosition({0, 0, 0});
    end.transform().SetPosition({100, 0, 0});
    overlayObject = &engine.CreateObject("Overlay");
    overlay = &overlayObject->AddComponent<UILoadingStreamer>();
    overlay->CanvasObject = engine::Ref<engine::SceneObject>(&canvas);
    overlay->progressImg = engine::Ref<engine::Image>(&bar.AddComponent<engine::Image>());
    overlay->StartPoint = engine::Ref<engine::RectTransform>(&start.AddComponent<engine::RectTransform>());
    overlay->EndPoint = engine::Ref<engine::RectTransform>(&end.AddComponent<engine::RectTransform>());
    overlay->EndBarEffect = engine::Ref<engine::RectTransform>(&effect.AddComponent<engine::RectTransform>());
    overlay->_hintText = engine::Ref<engine::Label>(&hint.AddComponent<engine::Label>());
    overlay->_logo = engine::Ref<engine::SceneObject>(logo);
    overlay->_hideWhenLogoShown = {engine::Ref<engine::SceneObject>(tagline)};
    // The canvas starts switched off, so only Show can account for it being active later.
    canvas.SetActive(false);
    engine.Frame();
  }

  engine::Engine engine;
  SceneManager* scenes = nullptr;
  StreamerManager* streamers = nullptr;
  engine::SceneObject* overlayObject = nullptr;
  engine::SceneObject* logo = nullptr;
  engine::SceneObject* tagline = nullptr;
  UILoadingStreamer* overlay = nullptr;
  float progress = 0;
};

TEST_F(Overlay, RegistersAndFollowsItsProgressWhileIdle) {
  EXPECT_EQ(scenes->LoadingStreamer.get(), overlay);
  EXPECT_FALSE(logo->activeSelf());
  overlay->Show(false, [this] { return progress; });
  EXPECT_TRUE(overlay->IsCanvasActive());
  EXPECT_EQ(scenes->LoadingText, "Loading ..");
  // With the streamer idle, even a full bar keeps refreshing: after 1 it must follow the value
  // back down to 0.3.
  for (float p : {0.5f, 1.f, 0.3f}) {
    progress = p;
    engine.Frame();
    EXPECT_FLOAT_EQ(overlay->Fill(), p);
    EXPECT_TRUE(overlay->Refreshing());
  }
  // The last fill of 0.3 between x = 0 and x = 100 puts the effect at 30.
  EXPECT_FLOAT_EQ(overlay->EndBarEffect->transform().position().x, 30.f);
  EXPECT_EQ(overlay->Text(), "Loading ..");
}

TEST_F(Overlay, FreezesAtFullOnlyWhileStreaming) {
  overlay->Show(false, [this] { return progress; });
  streamers->State = StreamerState::Streaming;
  progress = 0.5f;
  engine.Frame();
  EXPECT_TRUE(overlay->Refreshing());
  // Refreshing goes on at 0.5 but stops at 0.99, so a bar counts as full slightly before 1.
  progress = 0.99f;
  engine.Frame();
  EXPECT_FALSE(overlay->Refreshing());
  progress = 0.2f;
  engine.Frame();
  EXPECT_FLOAT_EQ(overlay->Fill(), 0.99f);  // the last picture stays
  // A new Show lifts the freeze and resets the fill to 0 at once, before any frame asks for the
  // progress of 0.2.
  overlay->Show(false, [this] { return progress; });
  EXPECT_TRUE(overlay->Refreshing());
  EXPECT_FLOAT_EQ(overlay->Fill(), 0.f);
}

TEST_F(Overlay, LogoHidesItsPartsAndTheOtherWayRound) {
  overlay->Show(true, [] { return 0.f; });
  EXPECT_TRUE(logo->activeSelf());
  EXPECT_FALSE(tagline->activeSelf());
  overlay->Show(false, [] { return 0.f; });
  EXPECT_FALSE(logo->activeSelf());
  EXPECT_TRUE(tagline->activeSelf());
}

TEST_F(Overlay, OnDoneRunsOncePerShow) {
  int done = 0;
  overlay->onDone.AddListener([&done] { ++done; });
  overlay->Show(false, [] { return 0.f; });
  overlay->HideNow();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(overlay->IsCanvasActive());
  // No listener is added for this second Show, and the count stays at 1: a listener serves one
  // completion and must be added again for the next.
  overlay->Show(false, [] { return 0.f; });
  overlay->HideNow();
  EXPECT_EQ(done, 1);
}

TEST_F(Overlay, WithoutHintManagerTheHintIsEmpty) {
  // Old text is put in first, so a Show that left the hint untouched would fail the test.
  overlay->_hintText->SetText("old");
  overlay->Show(false, [] { return 0.f; });
  EXPECT_EQ(overlay->Hint(), "");
}

TEST_F(Overlay, MapReadinessAsksPoolsThenEntities) {
  // With nothing registered for map readiness, the map counts as ready.
  EXPECT_TRUE(UILoadingStreamer::IsMapReady());
  auto& object = engine.CreateObject("Readiness");
  auto& readiness = object.AddComponent<Readiness>();
  // The component is stored under the interface's type, which is the key the lookup goes by.
  engine.singletons().Set(typeid(IMapReadiness), engine::Ref<engine::Component>(&readiness));
  EXPECT_TRUE(UILoadingStreamer::IsMapReady());
  readiness.safe = false;
  EXPECT_FALSE(UILoadingStreamer::IsMapReady());
  // The first flag is restored before the second is cleared, so each is shown to block readiness
  // alone.
  readiness.safe = true;
  readiness.pools = false;
  EXPECT_FALSE(UILoadingStreamer::IsMapReady());
}

}  // namespace
}  // namespace varnhold
