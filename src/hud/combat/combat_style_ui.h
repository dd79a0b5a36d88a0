#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "shared/combat/combat.h"
#include "shared/combat/weapon_type_definition_data.h"
#include "shared/items/item_types.h"
#include "ui/framework/local_player_widget.h"
#include "ui/framework/tab_group.h"

namespace varnhold {

class CombatSettingsController;
class IEquipmentInventoryController;

// The local player's combat style picker: one tab per style (tab index = style value) and the equipped
// weapon type's three style icons. A pick only asks the server; the tab moves when the server's echo
// raises CombatStyleModified, and a changed style is then announced with its stat modifiers.
class CombatStyleUi : public LocalPlayerWidget {
 public:
  TabGroup* CombatStyles = nullptr;
  std::string StanceChangedAudioEvent;
  engine::Image* AggressiveImage = nullptr;
  engine::Image* ControlledImage = nullptr;
  engine::Image* DefensiveImage = nullptr;

  void Start() override;

  // The action of the three style tabs.
  void SetCombatStyle(CombatStyleType combatStyle);
  // Tabs, icons and, for a changed style unless hidePopup, the style's popup.
  void Refresh(bool hidePopup);

  WeaponTypes CurrentWeaponType() const { return _currentWeaponType; }
  CombatStyleType CurrentCombatStyle() const { return _currentCombatStyle; }

  // The popup text of a style: its name, an empty line, then one "name\t\t+value%" line per modifier,
  // the stats named like a block merged into one "Block" line.
  static std::string StylePopupText(const CombatStyleConstantObjectData& style);

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;
  void Refresh() override { Refresh(true); }

 private:
  void OnSettingsOrEquipmentModified(const std::shared_ptr<IEventData>&) { Refresh(false); }
  // Logs a weapon type or style the definitions do not cover, once for each.
  void LogMissing(WeaponTypes weaponType, CombatStyleType combatStyle, const std::string& what);

  // The local player's two, from its spawn to its destroy (the local-player hook sets and clears them).
  CombatSettingsController* _combatSettings = nullptr;
  IEquipmentInventoryController* _equipment = nullptr;
  WeaponTypes _currentWeaponType = WeaponTypes::None;
  CombatStyleType _currentCombatStyle = CombatStyleType::Controlled;
  std::set<std::pair<WeaponTypes, CombatStyleType>> _loggedMissing;
};

// The collapsible column around the style picker. Its state is stored under PrefName (1 collapsed, 0
// expanded; collapsed when never stored); the expand and collapse animations end in DisableAnimator.
class CombatStyleHudView : public engine::Component {
 public:
  static constexpr const char* ExpandState = "ExpandButtonsVertical";
  static constexpr const char* CollapseState = "CollapseButtonsVertical";
  static constexpr const char* ExpanderExpandState = "ExpanderInverse";
  static constexpr const char* ExpanderCollapseState = "ExpanderInverseReverse";

  engine::Animator* Animator = nullptr;
  engine::Animator* ExpanderAnimator = nullptr;
  engine::RectTransform* ExpanderImage = nullptr;
  std::string PrefName;
  std::string ExpandHudAudioEvent;
  std::string CollapseHudAudioEvent;

  void Start() override;
  void ToggleShow();
  // Only an expanded column collapses.
  void Collapse();
  void DisableAnimator();
  bool Collapsed() const { return _collapsed; }

 private:
  bool GetPref() const;
  void SavePref();
  void PerformAnimation();
  void ShowChildren(bool show);
  // Keeps the anchors: only the rectangle's height changes.
  void SetHeight(float height);

  bool _collapsed = true;
  float _expandedHeight = 0;
};

}  // namespace varnhold
