/*
 * Drives three separate pieces of the PvP HUD. The ground icon compares the local player's tile
 * type every frame and animates only when it changes. The return-home button follows the player's
 * invader state through an event. The guide screen loads its template in a routine on Show, and
 * Hide or OnDestroy stops that routine and releases both the created object and the asset handle.
 */
#include "hud/pvp/pvp_ground_views.h"

#include "core/assets/addressable_resources.h"
#include "core/assets/async_operation_wrapper.h"
#include "core/threading/routine_utils.h"
#include "engine/asset_system.h"
#include "engine/engine.h"
#include "engine/ui/rect_transform.h"
#include "entities/characters/character_actions_controller.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_pvp_controller.h"
#include "hud/entity_reads.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

// ---- the ground's icon ----------------------------------------------------------------------------

void PvpIconView::Start() {
  _canvas = GetComponent<engine::Canvas>();
  // Tile types missing from this map have no icon. The map and canvas are filled before the base
  // Start, so they are ready should it report a player.
  _tileTypeIcons = {{TileType::BlackWilderness, BlackPvp},
                    {TileType::RedWilderness, RedPvp},
                    {TileType::Arena, ArenaPvp},
                    {TileType::OrangeWilderness, OrangePvp},
                    {TileType::SafeZone, SafeZone}};
  for (const auto& [type, icon] : _tileTypeIcons)
    if (icon) icon->SetActive(false);
  LocalPlayerWidget::Start();
}

// The known flag tells a missing actions controller apart from a real tile type; the Collision
// returned in that case is only a filler.
TileType PvpIconView::CurrentTileType(bool& known) const {
  auto* player = dynamic_cast<PlayerEntity*>(_localPlayer);
  const auto* actions =
      player ? dynamic_cast<const CharacterActionsController*>(player->CharacterActionsController) : nullptr;
  known = actions != nullptr;
  return actions ? actions->TileType : TileType::Collision;
}

void PvpIconView::OnLocalPlayerSpawned(INetworkEntity& player) {
  _localPlayer = &player;
  _currentIcon = nullptr;
  bool known = false;
  // If the actions controller is not there yet this stores Collision, which has no icon. The first
  // real tile type then differs from it, and UpdatePvpIcon brings up the icon.
  _previousTileType = CurrentTileType(known);
  SetPvpIcon(_previousTileType);
}

// The stored player goes with it, so that no frame reads a destroyed entity.
void PvpIconView::OnLocalPlayerDestroyed(INetworkEntity&) { _localPlayer = nullptr; }

void PvpIconView::Update() {
  if (_localPlayer) UpdatePvpIcon();
}

void PvpIconView::UpdatePvpIcon() {
  bool known = false;
  const TileType tileType = CurrentTileType(known);
  // While the tile type cannot be read, the icon stays as it is.
  if (!known || tileType == _previousTileType) return;
  _previousTileType = tileType;
  SetPvpIcon(tileType);
}

// Queues the shrink of the old icon and the growth of the new one in a single sequence. From red
// wilderness to a safe zone, red shrinks from 0 to 0.5 s and the safe zone icon grows from 0.5 to
// 1.25 s. A type without an icon only shrinks the old one and then disables the canvas.
void PvpIconView::SetPvpIcon(TileType tileType) {
  if (_sequence && _sequence.IsActive()) {
    // Stopped where it stands: its callback does not run, so the icon it was shrinking is put away here.
    _sequence.Kill(false);
    if (_shrinkingIcon) _shrinkingIcon->SetActive(false);
  }
  // Emptied so that the test further down can tell whether a shrink was queued or a new sequence
  // is needed for the growth alone.
  _sequence = engine::Sequence();
  _shrinkingIcon = nullptr;
  const auto found = _tileTypeIcons.find(tileType);
  engine::SceneObject* newIcon = found == _tileTypeIcons.end() ? nullptr : found->second;
  engine::Tweens& tweens = engine().tweens();

  engine::SceneObject* oldIcon = _currentIcon;
  if (oldIcon && oldIcon->activeInHierarchy()) {
    _sequence = tweens.NewSequence();
    if (_canvas) _canvas->SetEnabled(true);
    _shrinkingIcon = oldIcon;
    _sequence.Append(tweens.Scale(oldIcon->transform(), 0, ShrinkSeconds).SetEase(engine::Ease::InBack));
    // The callback runs half a second later, when any of these objects may be gone, so it holds
    // references it can test instead of plain pointers.
    engine::Ref<engine::SceneObject> old(oldIcon);
    engine::Ref<engine::Canvas> canvas(_canvas);
    engine::Ref<PvpIconView> self(this);
    const bool noNewIcon = newIcon == nullptr;
    _sequence.AppendCallback([old, canvas, self, noNewIcon] {
      if (old) old->SetActive(false);
      if (self) self->_shrinkingIcon = nullptr;
      if (noNewIcon && canvas) canvas->SetEnabled(false);
    });
  }
  _currentIcon = newIcon;
  if (!newIcon) return;
  if (!_sequence) _sequence = tweens.NewSequence();
  if (_canvas) _canvas->SetEnabled(true);
  newIcon->SetActive(true);
  // Active from the start but at scale 0, so it cannot be seen until its growth begins after the
  // shrink.
  newIcon->transform().SetLocalScale(engine::Vector3(0, 0, 0));
  _sequence.Append(tweens.Scale(newIcon->transform(), 1, GrowSeconds).SetEase(EntryCurve));
}

// ---- the way home ---------------------------------------------------------------------------------

std::vector<LocalPlayerWidget::Subscription> ReturnHomeButtonUi::LocalPlayerSubscriptions() {
  return {{EventType::PlayerPvpDataUpdated,
           EventAction<IEventData>(this, &ReturnHomeButtonUi::OnPvpDataUpdated)}};
}

// Without a PvP controller the player counts as no invader and the button is hidden. Only the
// children are switched, so this component's own object stays as it is.
void ReturnHomeButtonUi::UpdateState() {
  const auto* pvp = EntityControllerOf<PlayerPvpController>(LocalPlayer());
  const bool invader = pvp && pvp->IsInvader();
  for (const auto& child : object().children()) {
    if (child && child->activeSelf() != invader) child->SetActive(invader);
  }
}

// ---- the guide ------------------------------------------------------------------------------------

void PlayerGuideWindowView::Show(std::shared_ptr<IScreenData> screenData) {
  ScreenView::Show(std::move(screenData));
  if (auto* popups = PopupManager::Instance()) popups->CloseAllPopups();
  // A repeated Show stops the previous load first, so two routines never fill the same screen.
  _load.Stop();
  _load = RoutineUtils::StartThrowingRoutine(*this, LoadGuideTemplate(_pvpGuidePath));
}

// The path is taken by value because the routine is suspended while loading, and a reference could
// outlive the caller's string.
engine::Routine PlayerGuideWindowView::LoadGuideTemplate(std::string guidePath) {
  DestroyGuide();
  auto handle = AddressableResources::LoadAssetAsync<engine::PrefabAsset>(guidePath);
  // The local copy keeps the handle alive across the wait and lets the routine see afterwards
  // whether the screen still holds the same one.
  _handle = handle;
  auto done = handle->WaitForDone();
  co_yield done;
  // A hide meanwhile gave the load up and released it.
  if (_handle != handle) co_return;
  const std::shared_ptr<engine::PrefabAsset>& prefab = handle->Result();
  if (!prefab || !handle->IsValid())
    throw std::runtime_error("The guide template at \"" + guidePath + "\" did not load");
  engine::SceneObject& guide =
      prefab->Instantiate(object().scene(), GuideParent ? &GuideParent->transform() : nullptr);
  _guideObject = &guide;
  if (ScrollView) ScrollView->content = guide.GetComponent<engine::RectTransform>();
}

void PlayerGuideWindowView::Hide() {
  ScreenView::Hide();
  // A load still running is given up: nothing may be created in a closed screen.
  _load.Stop();
  DestroyGuide();
}

void PlayerGuideWindowView::OnDestroy() {
  _load.Stop();
  DestroyGuide();
  ScreenView::OnDestroy();
}

// Asks for the guide object's destruction before releasing the asset it was created from. Both
// members are cleared, so repeated calls from Hide, OnDestroy and the next load do no harm.
void PlayerGuideWindowView::DestroyGuide() {
  if (_guideObject) {
    engine().Destroy(_guideObject);
    _guideObject = nullptr;
  }
  if (_handle) {
    _handle->Release();
    _handle.reset();
  }
}

}  // namespace varnhold
