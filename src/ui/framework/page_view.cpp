#include "ui/framework/page_view.h"

#include <algorithm>

#include "shared/text/dotnet_format.h"

namespace varnhold {

void PageView::Set(int pageCount, int currentPage, PageChanged onPageChanged) {
  _pageCount = pageCount;
  CurrentPage = currentPage;
  _onPageChanged = std::move(onPageChanged);
  UpdateText();
  if (_onPageChanged) _onPageChanged(CurrentPage, true);
}

void PageView::UpdateText() {
  if (PageText) PageText->SetText(DotNetFormat("{0} / {1}", CurrentPage + 1, _pageCount));
}

void PageView::MoveTo(int page) {
  if (page == CurrentPage) return;
  CurrentPage = page;
  UpdateText();
  if (_onPageChanged) _onPageChanged(CurrentPage, true);
}

void PageView::PageDown() { MoveTo(std::max(CurrentPage - 1, 0)); }

void PageView::PageUp() { MoveTo(std::max(std::min(CurrentPage + 1, _pageCount - 1), 0)); }

void PageView::RefreshPage() {
  if (_onPageChanged) _onPageChanged(CurrentPage, true);
}

}  // namespace varnhold
