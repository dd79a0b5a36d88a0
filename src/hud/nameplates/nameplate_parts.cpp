/*
 * Draws the parts of a nameplate: the level and its colour, the health bar with its floating
 * numbers, the faction text and the tier stars. The one-argument SetLevel finds the local player's
 * level and hands it to the other overload, which takes its colour from LevelColor. The widgets
 * are optional scene references, so a part whose widget is null is skipped.
 */
#include "hud/nameplates/nameplate_parts.h"

#include "core/services/iplayer_manager.h"
#include "engine/engine.h"
#include "entities/characters/stats_controller.h"
#include "hud/entity_reads.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "shared/text/dotnet_format.h"

namespace varnhold {

engine::Color CharacterNameView::LevelColor(std::int32_t level,
                                            std::optional<std::int32_t> localPlayerLevel) {
  // With a local level of 10, level 9 is green, 10 yellow, 11 to 14 orange and 15 red.
  if (!localPlayerLevel || level < *localPlayerLevel) return {0, 1, 0, 1};
  if (level == *localPlayerLevel) return {1, 235.f / 255.f, 4.f / 255.f, 1};
  // In 64 bits: a local level near the top of the range from the server would overflow the sum.
  if (std::int64_t{level} < std::int64_t{*localPlayerLevel} + 5) return Orange;
  return {1, 0, 0, 1};
}

void CharacterNameView::SetLevel(std::int32_t level) {
  std::optional<std::int32_t> local;
  IPlayerManager* players = IPlayerManager::Instance();
  INetworkEntity* localPlayer = players ? players->LocalPlayerEntity() : nullptr;
  // Without a stats controller on the local player, the level stays unset and LevelColor falls
  // back to green.
  if (EntityControllerOf<StatsController>(localPlayer))
    local = EntityStatOf(localPlayer, StatType::CombatLevel);
  SetLevel(level, local);
}

void CharacterNameView::SetLevel(std::int32_t level, std::optional<std::int32_t> localPlayerLevel) {
  if (!LevelText) return;
  if (!LevelText->object().activeSelf()) LevelText->object().SetActive(true);
  LevelText->color = LevelColor(level, localPlayerLevel);
  std::string text = DotNetFormat("({0})", level);
  // The colour is set above on each call, because the local player's level can change while this
  // text stays the same.
  if (text != LevelText->text) LevelText->SetText(std::move(text));
}

void CharacterNameView::AlignNameToCenter() {
  if (NameText) NameText->alignment = engine::TextAlign::Center;
}

void CharacterHealthView::SetHealth(std::int32_t currentHealth, std::int32_t previousHealth,
                                    std::int32_t maxHealth) {
  if (HealthBar) {
    // A maximum of zero or less empties the bar instead of dividing by it; 30 of 40 fills 0.75.
    HealthBar->SetFillAmount(maxHealth > 0 ? static_cast<float>(currentHealth) / static_cast<float>(maxHealth)
                                           : 0.f);
  }
  if (!TextSpawnPosition) return;
  // The subtraction is done in 64 bits so that extreme values cannot overflow. Going from 80 to 50
  // floats "-30".
  const std::int64_t difference = static_cast<std::int64_t>(currentHealth) - previousHealth;
  engine::FloatingText& texts = engine().floatingText();
  if (difference < 0) {
    texts.Show(std::to_string(difference), DamageKind, *TextSpawnPosition);
  } else if (difference > 0 && previousHealth > 0) {
    // A rise from zero or below floats no number, so a first fill or a revival moves the bar
    // alone.
    texts.Show(DotNetFormat("+{0}", difference), HealthKind, *TextSpawnPosition);
  }
}

void CharacterFactionView::SetFaction(const std::string& factionName, bool isMyFaction) {
  if (!_factionNameText) return;
  auto* chat = HudServices::Service<IChatManager>();
  _factionNameText->SetText(chat ? chat->FormatFaction(factionName, isMyFaction, false) : factionName);
}

void TierView::SetTier(std::int32_t tier) {
  for (std::size_t i = 0; i < Stars.size(); ++i) {
    // The comparison is signed, so a negative tier hides all the stars; tier 2 shows stars 0 and
    // 1.
    const bool show = static_cast<std::int64_t>(i) < tier;
    if (Stars[i] && Stars[i]->object().activeSelf() != show) Stars[i]->object().SetActive(show);
  }
}

}  // namespace varnhold
