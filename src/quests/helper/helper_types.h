#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene_object.h"

namespace varnhold {

enum class HelperType : std::int32_t {
  CameraControls = 0,
  EquipItem = 10,
  MoveToLocation = 20,
  TalkToZeva = 30,
  UseTheForge = 40,
  IntroShipTalkToDeckhand = 50,
  IntroShipAttackNaga = 51,
  IntroShipChest = 52,
  IntroShipBarrels = 53,
  IntroShipEndCinematic = 54,
  IntroShipStartCinematic = 55,
  DeduzedTalkToWelcomeNpc = 60,
  Collections = 70,
};

// What a highlight can point at. None is 5, not 0: it stands for "no target" everywhere.
enum class HighlightableType : std::int32_t {
  OpenBagInventoryButton = 0,
  CloseBagInventoryButton = 1,
  PerformActionBagInventoryButton = 2,
  TalkQuestNpcButton = 3,
  RecipeWindowManageTabButton = 4,
  None = 5,
  AttackEnemyButton = 6,
  ChestInventoryCollectButton = 7,
  OpenSocialPanelButton = 8,
  OpenCollectionsButton = 9,
};

// The tapped button a waiting step listens for. Shares the first five names and values with
// HighlightableType and then diverges, so the two are never converted into each other.
enum class ButtonType : std::int32_t {
  OpenBagInventoryButton = 0,
  CloseBagInventoryButton = 1,
  PerformActionBagInventoryButton = 2,
  TalkQuestNpcButton = 3,
  RecipeWindowManageTabButton = 4,
  AttackEnemyButton = 5,
  IntroShipAttackNagaButton = 6,
  IntroShipOpenChestButton = 7,
  ChestInventoryCollectButton = 8,
  OpenSocialPanelButton = 9,
  OpenCollectionsButton = 10,
};

using HelperCallback = std::function<void()>;

// What the helper manager calls on a helper.
class IHelper {
 public:
  virtual ~IHelper() = default;
  virtual void SetOnComplete(HelperCallback onComplete) = 0;
  virtual varnhold::HelperType GetHelperType() const = 0;
  virtual void ShowHelper() = 0;
  // Finishes the run: reports its completion without stopping the current step's actions.
  virtual void StopHelper() = 0;
};

// One building block of a helper step; started and stopped together with the step's other actions.
class HelperAction : public engine::Component {
 public:
  virtual void StartAction() = 0;
  virtual void StopAction() = 0;
};

// An action that can end its step; the helper fills in the callback while the step runs.
class ICompletableHelperAction {
 public:
  virtual ~ICompletableHelperAction() = default;
  virtual void SetOnComplete(HelperCallback onComplete) = 0;
  virtual const HelperCallback& GetOnComplete() const = 0;
};

// The common part of a completable action: a report goes only to the callback that is set.
class CompletableHelperAction : public HelperAction, public ICompletableHelperAction {
 public:
  void SetOnComplete(HelperCallback onComplete) override { OnComplete = std::move(onComplete); }
  const HelperCallback& GetOnComplete() const override { return OnComplete; }

 protected:
  void ReportComplete() {
    // A copy, as the callback stops this action and clears the field while it runs.
    HelperCallback callback = OnComplete;
    if (callback) callback();
  }
  HelperCallback OnComplete;
};

}  // namespace varnhold
