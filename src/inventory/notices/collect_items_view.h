#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/math_types.h"
#include "engine/scene_object.h"
#include "engine/sprite.h"
#include "engine/thread_timer.h"
#include "engine/ui/rect_transform.h"
#include "ui/framework/image_text_item_view.h"
#include "ui/framework/local_player_widget.h"

namespace varnhold {

// One notice of gained items: the entries pop in one after another and fly into the bag button, which
// shakes as each arrives.
class GainItemsPopup : public engine::Component {
 public:
  static constexpr float kSlotGap = 30;
  static constexpr float kStagger = 0.2f;

  // The entry widgets; each one's first child shows the rarity frame.
  std::vector<engine::Ref<ImageTextItemView>> Slots;
  engine::Ref<engine::RectTransform> MoveDestination;

  void Awake() override;
  void OnDestroy() override;
  void SetImages(const std::vector<ImageTextItem>& imageTexts,
                 const std::vector<std::shared_ptr<engine::Sprite>>& rarities);

  // The anchored position of entry i in a notice of n entries: three to a row, centred on the popup.
  static engine::Vector2 SlotPosition(int i, int n, engine::Vector2 slotSize);
  bool IsRunning(int slot) const { return _runningSequences.contains(slot); }
  std::size_t RunningCount() const { return _runningSequences.size(); }

  // The layout: nine entries, flying to the destination.
  static GainItemsPopup& Build(engine::SceneObject& parent, engine::RectTransform* destination);

 private:
  engine::Vector3 _startDestinationPosition;
  std::map<int, engine::Sequence> _runningSequences;
};

// Shows the local player's item gains as notices of up to nine entries, one notice every 1,850 ms.
class CollectItemsView : public LocalPlayerWidget {
 public:
  static constexpr double kNoticeIntervalMs = 1850;
  static constexpr std::size_t kEntriesPerNotice = 9;

  struct CollectItemData {
    ImageTextItem ImageText;
    std::shared_ptr<engine::Sprite> rarity;
  };

  engine::Ref<GainItemsPopup> _gainItemsPopup;

  void Awake() override;
  void OnDestroy() override;

  void OnItemsCollected(const std::shared_ptr<IEventData>& data);
  void ProcessImagesPopups();
  // The timer's tick, on a worker thread: only hands the step to the main thread.
  void OnImagesTimerElapsed(engine::ThreadTimer* sender, engine::ElapsedArgs args);
  void OnImagesTimerStep();

  // Consecutive runs of nSize elements, the last one shorter.
  template <class T>
  static std::vector<std::span<const T>> SplitList(const std::vector<T>& list, std::size_t nSize) {
    std::vector<std::span<const T>> out;
    for (std::size_t i = 0; nSize > 0 && i < list.size(); i += nSize) {
      out.emplace_back(list.data() + i, std::min(nSize, list.size() - i));
    }
    return out;
  }

  std::size_t QueuedNotices() const { return _imagePopups.size(); }
  bool TimerRunning() const { return _processImagesTimer && _processImagesTimer->Enabled(); }

 protected:
  std::vector<Subscription> LocalPlayerSubscriptions() override;

 private:
  void HidePopup();

  std::deque<std::vector<CollectItemData>> _imagePopups;
  std::unique_ptr<engine::ThreadTimer> _processImagesTimer;
};

}  // namespace varnhold
