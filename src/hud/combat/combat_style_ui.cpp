/*
 * Shows the local player's combat style and weapon icons, and folds the column around them. A pick
 * goes to the settings controller, and the display follows later, when a style or equipment event
 * leads to a refresh. The refresh compares the weapon type and style with the last ones shown to
 * decide whether icons change and whether a popup appears. The column plays a clip for each toggle
 * and stores its new state at once, but the final layout of a collapse is applied only when the
 * clip ends.
 */
#include "hud/combat/combat_style_ui.h"

#include "core/definitions/constant_definition_managers.h"
#include "core/definitions/constant_definitions.h"
#include "engine/engine.h"
#include "entities/players/combat_settings_controller.h"
#include "hud/entity_reads.h"
#include "hud/hud_controllers.h"
#include "hud/hud_services.h"
#include "hud/world/world_ui_manager.h"
#include "shared/text/attributes.h"
#include "shared/text/text_utils.h"
#include "shared/util/logger.h"
#include "ui/framework/popup_manager.h"
#include "ui/framework/ui_hooks.h"

namespace varnhold {

namespace {

// Refresh checks this before it asks the definition for icons or a style record, so another value
// is logged instead of looked up.
bool IsStyle(CombatStyleType style) {
  return style == CombatStyleType::Controlled || style == CombatStyleType::Aggressive ||
         style == CombatStyleType::Defensive;
}

// Matches anywhere in the name and in any case, so "Melee Block" and "blocking" both count.
bool NamesBlock(const std::string& name) { return ToLowerInvariant(name).find("block") != std::string::npos; }

// Hidden and shown again around the change, so that whatever plays when the icon appears plays anew.
void SwapIcon(engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
  // An unchanged sprite is left alone, or its appearance would replay on a refresh that changed
  // nothing.
  if (!image || image->sprite == sprite) return;
  image->object().SetActive(false);
  image->sprite = sprite;
  image->object().SetActive(true);
}

}  // namespace

// ---- style picker -------------------------------------------------------------------------------------

void CombatStyleUi::Start() {
  if (auto* manager = WorldUIManager::Instance())
    manager->CombatStyleUi = engine::Ref<engine::Component>(this);
  LocalPlayerWidget::Start();
}

std::vector<LocalPlayerWidget::Subscription> CombatStyleUi::LocalPlayerSubscriptions() {
  // One handler serves both events: a new style moves the tab, and a new weapon changes the icons.
  const EventAction<IEventData> refresh(this, &CombatStyleUi::OnSettingsOrEquipmentModified);
  return {{EventType::CombatStyleModified, refresh}, {EventType::EquipmentInventoryModified, refresh}};
}

void CombatStyleUi::OnLocalPlayerSpawned(INetworkEntity& player) {
  _combatSettings = EntityControllerOf<CombatSettingsController>(&player);
  _equipment = HudServices::ControllerOf<IEquipmentInventoryController>(&player);
  // Brings the tab in line with the style the player already has, without sound or popup.
  if (CombatStyles && _combatSettings)
    CombatStyles->SelectTabForce(static_cast<int>(_combatSettings->CombatStyle()));
}

// Both controllers belong to the player that is going away. With the settings cleared, picks and
// refreshes return early until the next spawn.
void CombatStyleUi::OnLocalPlayerDestroyed(INetworkEntity&) {
  _combatSettings = nullptr;
  _equipment = nullptr;
}

// Picking the current style again makes no sound and sends nothing. For another style the sound
// plays at once, while the tab waits for the refresh.
void CombatStyleUi::SetCombatStyle(CombatStyleType combatStyle) {
  if (!_combatSettings || combatStyle == _combatSettings->CombatStyle()) return;
  UiHooks::PlaySound(StanceChangedAudioEvent);
  _combatSettings->SetCombatStyle(combatStyle);
}

void CombatStyleUi::LogMissing(WeaponTypes weaponType, CombatStyleType combatStyle, const std::string& what) {
  // A refresh can run many times with the same gap in the definitions; the set lets each pair of
  // weapon type and style through once.
  if (!_loggedMissing.insert({weaponType, combatStyle}).second) return;
  Logger::Instance().LogError("The combat style bar has " + what + " for the weapon type " +
                              EnumName(weaponType) + " in the style " +
                              std::to_string(static_cast<int>(combatStyle)));
}

// The tab moves first, so it follows the style even when the weapon has no definition and the
// icons have to stay.
void CombatStyleUi::Refresh(bool hidePopup) {
  if (!_combatSettings) return;
  const CombatStyleType style = _combatSettings->CombatStyle();
  if (CombatStyles) CombatStyles->SelectTab(static_cast<int>(style));
  const WeaponTypes weaponType = _equipment ? _equipment->GetEquippedWeaponType(true) : WeaponTypes::None;
  auto* manager = WeaponTypeDefinitionManager::Instance();
  const auto definition = manager ? manager->GetWeaponTypeDefinition(weaponType) : nullptr;
  // The bar keeps what it shows: the icons and the remembered pick stay until a known weapon or style.
  if (!definition) {
    LogMissing(weaponType, style, "no definition");
    return;
  }
  if (!IsStyle(style)) {
    LogMissing(weaponType, style, "no style record");
    return;
  }
  const WeaponTypeDefinitionData& data = definition->WeaponTypeDefinitionData;
  // Equipment events also come for changes that leave the weapon type alone, and those end here.
  // Going from a sword to a bow in the same style passes this check, swaps the icons and stops at
  // the style check below without a popup.
  if (data.WeaponType == _currentWeaponType && style == _currentCombatStyle) return;
  SwapIcon(AggressiveImage, definition->GetIconSprite(CombatStyleType::Aggressive));
  SwapIcon(ControlledImage, definition->GetIconSprite(CombatStyleType::Controlled));
  SwapIcon(DefensiveImage, definition->GetIconSprite(CombatStyleType::Defensive));
  _currentWeaponType = data.WeaponType;
  if (style == _currentCombatStyle) return;
  // Remembered even when the popup is hidden, so the next event does not announce a style that was
  // already in place.
  _currentCombatStyle = style;
  if (hidePopup) return;
  if (auto* popups = PopupManager::Instance())
    popups->ShowInfoPopup(StylePopupText(data.GetCombatStyleData(style)), true);
}

// Names and values are filled in step, so index i means the same modifier in both. Melee Block 5,
// Ranged Block 5 and Strength -3 give the lines "Block +5%" and "Strength -3%", with two tabs
// between name and value.
std::string CombatStyleUi::StylePopupText(const CombatStyleConstantObjectData& style) {
  std::vector<std::string> names;
  std::vector<std::int32_t> values;
  for (const StatValue& modifier : style.StatModifiers.Stats) {
    std::string name = Attributes::GetDescription(modifier.StatType);
    if (NamesBlock(name)) {
      bool merged = false;
      for (const std::string& shown : names) merged = merged || NamesBlock(shown);
      // The first block modifier supplies the value of the merged line; later ones are skipped,
      // not added up.
      if (merged) continue;
      name = "Block";
    }
    names.push_back(std::move(name));
    values.push_back(modifier.Value);
  }
  std::string text = style.Name + " Combat Style Selected\n\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += "\n";
    // Negative numbers bring their own sign, and zero is shown without one.
    text += names[i] + "\t\t" + (values[i] > 0 ? "+" : "") + std::to_string(values[i]) + "%";
  }
  return text;
}

// ---- collapsible column --------------------------------------------------------------------------------

void CombatStyleHudView::Start() {
  // The animators run only between PerformAnimation and DisableAnimator.
  if (Animator) Animator->SetEnabled(false);
  if (ExpanderAnimator) ExpanderAnimator->SetEnabled(false);
  // Measured before the column may be set to zero height below, since this is the height an
  // expansion starts from.
  if (auto* rect = GetComponent<engine::RectTransform>()) _expandedHeight = rect->size().y;
  _collapsed = GetPref();
  if (_collapsed) {
    SetHeight(0);
    if (ExpanderImage) ExpanderImage->transform().SetLocalScale({1, 1, 1});
    ShowChildren(false);
  } else if (ExpanderImage) {
    // The negative y scale turns the expander image upside down for the expanded state.
    ExpanderImage->transform().SetLocalScale({1, -1, 1});
  }
}

// PerformAnimation reads the old state to choose the direction, so the flip must come after it.
// DisableAnimator, at the end of the clip, then reads the new one.
void CombatStyleHudView::ToggleShow() {
  PerformAnimation();
  _collapsed = !_collapsed;
  SavePref();
}

void CombatStyleHudView::Collapse() {
  if (!_collapsed) ToggleShow();
}

void CombatStyleHudView::SetHeight(float height) {
  auto* rect = GetComponent<engine::RectTransform>();
  if (!rect) return;
  const engine::Vector2 size = rect->sizeDelta();
  // Adds the difference between the wanted and the current height to the size delta. With a height
  // of 300 and a delta of -20, asking for 0 gives -320, which is right for stretched anchors too.
  rect->SetSizeDelta({size.x, size.y + height - rect->size().y});
}

void CombatStyleHudView::PerformAnimation() {
  // A collapsed column has its children switched off, so they must be on before it grows. When
  // collapsing, they stay visible until the clip ends.
  ShowChildren(true);
  // The expand clip grows the column back to its full height; the collapse clip ends at none.
  if (_collapsed) SetHeight(_expandedHeight);
  UiHooks::PlaySound(_collapsed ? ExpandHudAudioEvent : CollapseHudAudioEvent);
  if (Animator) {
    Animator->SetEnabled(true);
    Animator->Play(_collapsed ? ExpandState : CollapseState);
  }
  if (ExpanderAnimator) {
    ExpanderAnimator->SetEnabled(true);
    ExpanderAnimator->Play(_collapsed ? ExpanderExpandState : ExpanderCollapseState);
  }
}

void CombatStyleHudView::DisableAnimator() {
  if (Animator) Animator->SetEnabled(false);
  if (ExpanderAnimator) ExpanderAnimator->SetEnabled(false);
  // An expanded column needs nothing more; a collapsed one gets its final height and hides its
  // children only now, after the movement.
  if (!_collapsed) return;
  SetHeight(0);
  ShowChildren(false);
}

bool CombatStyleHudView::GetPref() const {
  const engine::KeyValueStore& prefs = engine().prefs();
  return !prefs.HasKey(PrefName) || prefs.GetInt(PrefName) != 0;
}

void CombatStyleHudView::SavePref() {
  engine::KeyValueStore& prefs = engine().prefs();
  prefs.SetInt(PrefName, _collapsed ? 1 : 0);
  prefs.Save();
}

// Covers every direct child, so a control that must stay usable while the column is collapsed
// cannot sit under it.
void CombatStyleHudView::ShowChildren(bool show) {
  for (engine::SceneObject* child : object().children()) child->SetActive(show);
}

}  // namespace varnhold
