#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/scene_object.h"
#include "engine/ui/widgets.h"
#include "ui/framework/name_value_item_view.h"

namespace varnhold {

// A list of name and value pairs, one row each under the view's object. Rows are made on first need and
// kept: a shorter list hides the rows it does not use.
class NameValueListView : public engine::Component {
 public:
  using Pair = std::pair<std::string, std::string>;

  void Set(const std::vector<Pair>& pairs);
  void Clear() { Set({}); }

  // The rows shown, in order.
  std::vector<Pair> Shown() const;

 private:
  NameValueItemView& Row(std::size_t index);
  std::vector<engine::Ref<NameValueItemView>> _rows;
};

}  // namespace varnhold
