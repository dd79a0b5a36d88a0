#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "shared/combat/effect_types.h"
#include "shared/combat/player_buff_data.h"
#include "ui/framework/context_window.h"
#include "ui/framework/local_player_widget.h"

namespace varnhold {

class CountdownTimerView;
class ImageTextItemView;
class NameValueItemView;
class PlayerBuffController;
class StatusEffectDefinitionObject;

// The HUD's row of buff icons: one slot per buff marked for the HUD, in ascending buff type. A slot whose
// buff type has no status-effect definition is hidden rather than left with another buff's icon.
class StatusEffectHudView : public LocalPlayerWidget {
 public:
  void Start() override;
  void Refresh() override;

  const std::vector<ImageTextItemView*>& Slots() const { return _slots; }

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;
  void OnLocalPlayerSpawned(INetworkEntity& player) override;
  void OnLocalPlayerDestroyed(INetworkEntity& player) override;

 private:
  void OnBuffUpdate(const std::shared_ptr<IEventData>&) { Refresh(); }

  std::vector<ImageTextItemView*> _slots;
  // The local player's, from its spawn to its destroy (the local-player hook sets and clears it).
  PlayerBuffController* _buffs = nullptr;
};

// One row of the status-effects popup: the buff's icon and name, the time left and its effect lines.
class StatusEffectInfoItemView : public engine::Component {
 public:
  static constexpr const char* CountdownFormat = "hh\\:mm\\:ss";

  engine::Image* _icon = nullptr;
  engine::Label* _title = nullptr;
  // Makes one effect line under the parent.
  std::function<NameValueItemView&(engine::SceneObject& parent)> EffectLineTemplate;
  engine::SceneObject* _effectsParent = nullptr;
  CountdownTimerView* _countdownTimerView = nullptr;

  void Set(const StatusEffectDefinitionObject& statusEffectDefinition, const PlayerBuffData& buffData);
  void AddEffects(BuffType buffType, const PlayerBuffData& playerBuffData);
  void AddEffect(const std::string& effectName, const std::string& value);

  // Every row is hidden before the popup refills: its lines go and its countdown stops.
  void OnDisable() override;

  std::vector<NameValueItemView*> EffectLines() const;
};

// The status-effects popup: one row per running, unexpired buff that has a definition, rebuilt on every
// buff change while it shows; with no buff at all it closes.
class StatusEffectInfoView : public PopupWindow {
 public:
  PopupWindow* Show() override;
  PopupWindow* Initialize(std::shared_ptr<IPopupData> popupData) override;
  void OnEnable() override;
  void OnDisable() override;

  void Refresh();

  const std::vector<StatusEffectInfoItemView*>& Rows() const { return _rows; }

 private:
  void OnBuffUpdate(const std::shared_ptr<IEventData>&) { Refresh(); }

  std::vector<StatusEffectInfoItemView*> _rows;
  std::weak_ptr<EntityEventObserver> _observer;
};

// The popup as the HUD opens it: its rows with their lines and countdowns, under the parent, inactive.
struct StatusEffectInfoBuilder {
  static constexpr int RowCount = 6;
  static StatusEffectInfoView& Build(engine::SceneObject& parent);
};

}  // namespace varnhold
