/*
 * Fills the PvP information popup from the skull level definitions and the local player's PvP
 * data. Refresh does the main work: it orders the levels, gives each row one of them, and sets the
 * threat bar and texts. It runs on Initialize and is meant to follow the player's data through the
 * event subscribed while the popup is enabled. The remaining time is set apart from that, in Show,
 * and its timer is stopped in Close.
 */
#include "hud/pvp/pvp_info_view.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/definitions/constant_definitions.h"
#include "core/definitions/pvp_skull_definition_manager.h"
#include "core/services/inetwork_manager.h"
#include "entities/characters/player_entity.h"
#include "entities/players/player_manager.h"
#include "entities/players/player_pvp_controller.h"
#include "shared/combat/effect_helpers.h"
#include "shared/text/attributes.h"
#include "shared/text/dotnet_format.h"
#include "shared/util/logger.h"
#include "ui/framework/countdown_timer_view.h"
#include "ui/framework/image_title_text_item_view.h"
#include "ui/framework/name_value_list_view.h"
#include "ui/framework/popup_manager.h"

namespace varnhold {

namespace {

PlayerEntity* LocalPlayer() {
  PlayerManager* players = PlayerManager::Instance();
  return players ? players->LocalPlayerEntity() : nullptr;
}

// Null when there is no player manager, no local player or no PvP controller; callers treat that
// as no threat and no countdown.
PlayerPvpController* LocalPvp() {
  PlayerEntity* local = LocalPlayer();
  return local ? local->GetController<PlayerPvpController>() : nullptr;
}

void SetShown(engine::SceneObject& object, bool shown) {
  if (object.activeSelf() != shown) object.SetActive(shown);
}

// May be negative: such levels are listed after the others and show no threat amount.
std::int32_t Threshold(const PvpSkullLevelDefinitionObject& level) {
  return level.PvpSkullLevelDefinitionData.ThreatAmountForLevel;
}

}  // namespace

// ---- a level's row --------------------------------------------------------------------------------

void PvpSkullAndEffectInfoView::Set(const PvpSkullLevelDefinitionObject& pvpSkullLevel) {
  // A threshold of 1500 reads "1500 Threat", while -1 leaves the text empty.
  const std::int32_t threshold = Threshold(pvpSkullLevel);
  if (_skullIconAndTitle) {
    _skullIconAndTitle->Set(pvpSkullLevel.Icon.Icon(), pvpSkullLevel.Name,
                            threshold < 0 ? std::string() : std::to_string(threshold) + " Threat");
  }
  if (!_infoListView) return;
  struct Row {
    EffectStatCategory category;
    std::string name, value;
  };
  std::vector<Row> rows;
  const auto& data = pvpSkullLevel.PvpSkullLevelDefinitionData;
  // Effects on entering the level are collected before those on death. Effects without stat
  // values, or whose first value has no category, get no row, and only the first value of an
  // effect is shown.
  for (const auto* list : {&data.EffectsOnEnter, &data.EffectsOnDeath}) {
    for (const auto& effect : *list) {
      const auto* stat = dynamic_cast<const IEffectStatDefinition*>(effect.get());
      if (!stat) continue;
      const std::vector<EffectValueData> values = stat->Effects();
      if (values.empty() || values.front().StatCategory == EffectStatCategory::None) continue;
      // Caught per effect, so that one amount that cannot be formatted does not cost the level its
      // other rows.
      try {
        rows.push_back({values.front().StatCategory, Attributes::GetDescription(effect->EffectType),
                        EffectHelpers::FormattedEffectAmount(values.front())});
      } catch (const std::exception& e) {
        Logger::Instance().LogError("PvP level \"" + pvpSkullLevel.Name +
                                    "\": an effect amount cannot be shown (" + e.what() +
                                    "); the effect is left out");
      }
    }
  }
  // Groups the rows by category in the enum's order. Being stable, it keeps enter effects ahead of
  // death effects within the same category.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.category < b.category; });
  std::vector<NameValueListView::Pair> pairs;
  pairs.reserve(rows.size());
  for (auto& row : rows) pairs.emplace_back(std::move(row.name), std::move(row.value));
  _infoListView->Set(pairs);
}

// ---- the popup ------------------------------------------------------------------------------------

PopupWindow* PvpInfoView::Initialize(std::shared_ptr<IPopupData>) {
  // The popup data is ignored: everything shown comes from the definitions and the local player.
  Refresh();
  return this;
}

void PvpInfoView::OnEnable() {
  PopupWindow::OnEnable();
  SubscribeLocal(true);
}

void PvpInfoView::OnDisable() {
  PopupWindow::OnDisable();
  SubscribeLocal(false);
}

// Subscribing and unsubscribing build the handler from the same object and method, so that the
// second call can match the first. Without a local player or its observer, nothing is done.
void PvpInfoView::SubscribeLocal(bool subscribe) {
  PlayerEntity* local = LocalPlayer();
  if (!local || !local->EventInstanceObserver()) return;
  const EventAction<IEventData> handler(this, &PvpInfoView::OnPvpDataUpdated);
  if (subscribe) {
    local->EventInstanceObserver()->Subscribe(EventType::PlayerPvpDataUpdated, handler);
  } else {
    local->EventInstanceObserver()->Unsubscribe(EventType::PlayerPvpDataUpdated, handler);
  }
}

PopupWindow* PvpInfoView::Show() {
  if (auto* popups = PopupManager::Instance()) popups->ReplacePopup(this).ShowFillScreen().HideLoading();
  PopupWindow::Show();
  const PlayerPvpController* pvp = LocalPvp();
  // The countdown needs an end date, a threat other than 0 and a player who is not an invader. In
  // the other cases the time is shown as unlimited.
  const bool counting =
      pvp && pvp->PlayerPvpData.SkullUntilDate && !pvp->IsInvader() && pvp->PlayerPvpData.Threat != 0;
  if (counting && _countdownTimerView) {
    // The end date is compared with the network manager's clock, so the time left is a difference
    // and not a date.
    const TimeSpan left = *pvp->PlayerPvpData.SkullUntilDate - INetworkManager::ServerUtcNowOrDevice();
    _countdownTimerView->StartTimer(left, TimeFormat, nullptr, true, false);
  } else if (_timeRemaining) {
    // Stops a countdown left from an earlier showing, so it does not run on behind the fixed text.
    if (_countdownTimerView) _countdownTimerView->StopTimer();
    _timeRemaining->SetText(InfiniteText);
  }
  return this;
}

void PvpInfoView::Close() {
  if (_countdownTimerView) _countdownTimerView->StopTimer();
  PopupWindow::Close();
}

void PvpInfoView::Refresh() {
  PvpSkullDefinitionManager* skulls = PvpSkullDefinitionManager::Instance();
  const std::vector<std::shared_ptr<PvpSkullLevelDefinitionObject>> levels =
      skulls ? skulls->PvpSkullLevels() : std::vector<std::shared_ptr<PvpSkullLevelDefinitionObject>>{};
  // Plain pointers are enough here, because the local levels vector shares ownership of the
  // definitions until the method returns.
  std::vector<const PvpSkullLevelDefinitionObject*> rising, falling;
  const PvpSkullLevelDefinitionObject* invader = nullptr;
  for (const auto& level : levels) {
    if (!level) continue;
    // The invader level has its own view and is kept out of the ordinary rows. If there are
    // several, the first one counts and the others are dropped.
    if (level->PvpSkullLevelDefinitionData.PvpZoneType == PlayerPvpZoneType::Invader) {
      if (!invader) invader = level.get();
      continue;
    }
    (Threshold(*level) >= 0 ? rising : falling).push_back(level.get());
  }
  std::stable_sort(rising.begin(), rising.end(),
                   [](auto* a, auto* b) { return Threshold(*a) < Threshold(*b); });
  // Below zero the levels run downwards: -1 before -2.
  std::stable_sort(falling.begin(), falling.end(),
                   [](auto* a, auto* b) { return Threshold(*a) > Threshold(*b); });
  // Thresholds 500, -2, 0, -1 and 1000 end up as 0, 500, 1000, -1, -2.
  rising.insert(rising.end(), falling.begin(), falling.end());

  // Every row is hidden first, so rows beyond the number of levels do not keep showing old
  // contents.
  for (auto* row : _pvpSkullAndEffectInfoViews)
    if (row) SetShown(row->object(), false);
  if (rising.size() > _pvpSkullAndEffectInfoViews.size()) {
    Logger::Instance().LogError("The PvP information popup has " +
                                std::to_string(_pvpSkullAndEffectInfoViews.size()) + " level rows for " +
                                std::to_string(rising.size()) +
                                " levels; the rows are filled as far as they go");
  }
  const std::size_t filled = std::min(rising.size(), _pvpSkullAndEffectInfoViews.size());
  for (std::size_t i = 0; i < filled; ++i) {
    PvpSkullAndEffectInfoView* row = _pvpSkullAndEffectInfoViews[i];
    // An empty slot uses up its level: the level is skipped, not moved on to the next row.
    if (!row) continue;
    row->Set(*rising[i]);
    SetShown(row->object(), true);
  }
  if (_invaderInfoView) {
    if (invader) {
      // The missing level is logged only when the definition manager exists; without the manager
      // there are no levels to expect.
      _invaderInfoView->Set(*invader);
    } else if (skulls) {
      Logger::Instance().LogError("No invader PvP level: the popup's invader row stays hidden");
    }
    SetShown(_invaderInfoView->object(), invader != nullptr);
  }

  const PlayerPvpController* pvp = LocalPvp();
  const std::int32_t maxThreat = skulls ? skulls->MaxThreatValue : 0;
  // An invader, a missing controller and a negative threat all show as 0. With a threat of 750 and
  // a maximum of 1500 the text reads "750/1500" and the bar is filled to 0.5; the casts to float
  // matter, since integer division would give 0.
  const std::int32_t threat = !pvp || pvp->IsInvader() ? 0 : std::max(pvp->PlayerPvpData.Threat, 0);
  // A highest threshold of 0 or below leaves nothing to fill.
  if (_threatBar)
    _threatBar->SetFillAmount(maxThreat > 0 ? static_cast<float>(threat) / static_cast<float>(maxThreat)
                                            : 0.0f);
  if (_threatLevel) _threatLevel->SetText(std::to_string(threat) + "/" + std::to_string(maxThreat));
  if (_currentLevelText) {
    // With no current level the text keeps its "Currently:" label and the name is left empty.
    const std::shared_ptr<PvpSkullLevelDefinitionObject> current =
        pvp ? pvp->CurrentPvpSkullDefinition() : nullptr;
    _currentLevelText->SetText("Currently: <color=#F3E4CF>" + (current ? current->Name : std::string()) +
                               "</color>");
  }
}

}  // namespace varnhold
