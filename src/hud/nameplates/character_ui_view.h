#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/services/entity_handle.h"
#include "core/services/inetwork_entity.h"
#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "entities/players/name_plate_view.h"
#include "hud/nameplates/nameplate_parts.h"
#include "ui/framework/hud_manager.h"
#include "ui/framework/local_player_widget.h"

namespace varnhold {

class NetworkEntityComponent;

// Every character's nameplate: name and level, faction tag, membership badge, tier stars, a health bar
// that shows on a change and fades, and anchors for chat bubbles and experience gains. It lives with
// its character's pooled body, so it is disabled and enabled again rather than destroyed.
class CharacterUiView : public engine::Component, public INamePlateView {
 public:
  static constexpr float ShowHealthSeconds = 5;
  static constexpr float FadeStartSeconds = 0.5f;
  static constexpr const char* ChatKind = "chat";
  static constexpr const char* PartyChatKind = "party_chat";
  static constexpr const char* ExperienceKind = "experience";
  static constexpr const char* PointsKind = "points";

  engine::Transform* ChatMessageTransform = nullptr;
  engine::Transform* XpTransform = nullptr;
  engine::SceneObject* MembershipBadge = nullptr;
  engine::SceneObject* SubscriptionSilverBadge = nullptr;
  engine::SceneObject* SubscriptionGoldBadge = nullptr;
  engine::Canvas* PvpOnlyCanvas = nullptr;
  bool HideName = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // The name controller calls this whenever the name changes; the name arrives escaped and coloured.
  void SetName(const std::string& characterName, const std::string& factionName, bool isMyFaction,
               bool alignNameToCenter) override;
  void FadeOut() override;
  void HideHealth();

  INetworkEntity* Entity() const { return _networkEntity.Get(); }
  bool ShowNames() const { return _showNames; }
  bool IsSubscribed() const { return _subscribed; }
  CharacterHealthView* HealthView() const { return _healthView; }
  CharacterNameView* NameView() const { return _nameView; }

 private:
  void OnNetworkEntitySet();
  void Subscribe();
  void Unsubscribe();
  bool IsLocalPlayer() const;
  bool IsCurrentTarget() const;
  std::int32_t MaxHealth() const;
  void RefreshLevel();
  void SetHealth(std::int32_t health, std::int32_t previousHealth);
  void FadeHealth(float deltaTime);
  void ApplyShowNames();
  void SetPvpCanvas(bool enabled);

  void OnStatsModified(const std::shared_ptr<IEventData>&) { RefreshLevel(); }
  void OnLocalStatsModified(const std::shared_ptr<IEventData>&) { RefreshLevel(); }
  void OnHealthModified(const std::shared_ptr<IEventData>& data);
  void OnCharacterStateUpdated(const std::shared_ptr<IEventData>& data);
  void OnNearbyChat(const std::shared_ptr<IEventData>& data);
  void OnPartyChat(const std::shared_ptr<IEventData>& data);
  void OnAddXp(const std::shared_ptr<IEventData>& data);
  void OnPointsUpdate(const std::shared_ptr<IEventData>& data);

  CharacterNameView* _nameView = nullptr;
  CharacterFactionView* _factionView = nullptr;
  CharacterHealthView* _healthView = nullptr;
  TierView* _tierView = nullptr;
  engine::CanvasGroup* _healthCanvasGroup = nullptr;
  engine::CanvasGroup* _canvasGroup = nullptr;
  engine::Canvas* _canvas = nullptr;
  engine::Ref<NetworkEntityComponent> _entityLink;
  engine::SceneObject* _character = nullptr;
  UiFaceCamera* _faceCamera = nullptr;

  // By handle: the pooled body is enabled again before its next link, when the old entity is gone.
  EntityHandle _networkEntity;
  bool _isLocalPlayer = false;
  std::int32_t _currentHealth = 0;
  float _showHealthTimeSec = 0;
  bool _showNames = true;
  bool _subscribed = false;
  bool _listening = false;
  std::vector<LocalPlayerWidget::Subscription> _subscriptions;
  std::weak_ptr<EntityEventObserver> _characterObserver;
  std::weak_ptr<EntityEventObserver> _localObserver;
};

}  // namespace varnhold
