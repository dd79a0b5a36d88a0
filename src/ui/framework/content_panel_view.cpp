#include "ui/framework/content_panel_view.h"

#include <string>

#include "shared/util/logger.h"

namespace varnhold {

void ContentPanelViewContainer::SetContentPanels(std::vector<engine::Ref<ContentPanelView>> panels) {
  _contentPanelViews = std::move(panels);
  _mapped = false;
  _typeIdToContentPanel.clear();
}

void ContentPanelViewContainer::Map() {
  if (_mapped) return;
  _mapped = true;
  for (auto& p : _contentPanelViews) {
    if (!p) continue;
    int id = p->GetTypeId();
    if (!_typeIdToContentPanel.emplace(id, p).second) {
      Logger::Instance().LogError("Two content panels have the type id " + std::to_string(id));
    }
  }
}

void ContentPanelViewContainer::Show(int typeId, std::shared_ptr<ContentPanelData> data) {
  Map();
  auto it = _typeIdToContentPanel.find(typeId);
  if (it == _typeIdToContentPanel.end() || !it->second) return;
  for (auto& p : _contentPanelViews) {
    if (p) p->object().SetActive(false);
  }
  it->second->object().SetActive(true);
  it->second->Show(std::move(data));
}

}  // namespace varnhold
