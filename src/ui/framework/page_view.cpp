/*
 * Keeps a zero-based current page and a page count, shows them as text and tells a callback about
 * the page. Set stores all three and reports the starting page at once. The buttons made by Build
 * call PageDown and PageUp, which keep the page in range and go through MoveTo.
 */
#include "ui/framework/page_view.h"

#include <algorithm>

#include "shared/text/dotnet_format.h"
#include "ui/framework/ui_builder.h"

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
  // Staying on the same page, as at either end, neither rewrites the text nor runs the callback.
  if (page == CurrentPage) return;
  CurrentPage = page;
  UpdateText();
  if (_onPageChanged) _onPageChanged(CurrentPage, true);
}

void PageView::PageDown() { MoveTo(std::max(CurrentPage - 1, 0)); }

// The outer max covers a count of 0: min(0 + 1, -1) gives -1, which is raised to 0.
void PageView::PageUp() { MoveTo(std::max(std::min(CurrentPage + 1, _pageCount - 1), 0)); }

void PageView::RefreshPage() {
  if (_onPageChanged) _onPageChanged(CurrentPage, true);
}

PageView::Built PageView::Build(engine::SceneObject& parent, engine::Vector2 offset, engine::Vector2 size) {
  engine::SceneObject& pager = UiBuilder::Rect(parent, "Pager", offset, size);
  Built built;
  built.view = &pager.AddComponent<PageView>();
  built.view->PageText = &UiBuilder::Label(pager, "Text", {0, 0}, {200, size.y});
  engine::Ref<PageView> pageRef(built.view);
  // A width of 600 gives 200, so the 120 wide buttons cover 140 to 260 on either side, clear of
  // the text, which ends at 100.
  const float side = size.x / 2 - 100;
  built.previous = &UiBuilder::Button(pager, "Previous", {-side, 0}, {120, size.y}, "<");
  built.previous->onClick += [pageRef] {
    if (pageRef) pageRef->PageDown();
  };
  built.next = &UiBuilder::Button(pager, "Next", {side, 0}, {120, size.y}, ">");
  built.next->onClick += [pageRef] {
    if (pageRef) pageRef->PageUp();
  };
  return built;
}

}  // namespace varnhold
