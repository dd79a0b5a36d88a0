#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene_object.h"

namespace varnhold {

class ContentPanelData {
 public:
  virtual ~ContentPanelData() = default;
};

class ContentPanelView : public engine::Component {
 public:
  virtual int GetTypeId() const = 0;
  virtual void Show(std::shared_ptr<ContentPanelData> data) = 0;
};

// Shows one of several content panels by type id.
class ContentPanelViewContainer : public engine::Component {
 public:
  void SetContentPanels(std::vector<engine::Ref<ContentPanelView>> panels);
  void Show(int typeId, std::shared_ptr<ContentPanelData> data);
  void Start() override { Map(); }

 private:
  void Map();
  bool _mapped = false;
  std::vector<engine::Ref<ContentPanelView>> _contentPanelViews;
  std::unordered_map<int, engine::Ref<ContentPanelView>> _typeIdToContentPanel;
};

}  // namespace varnhold
