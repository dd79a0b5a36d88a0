/*
 * Fills one image and one label from whichever parts the caller has, skipping a widget whose
 * reference is unset. The coloured overloads call the plain ones and then tint the label.
 */
#include "ui/framework/image_text_item_view.h"

namespace varnhold {

void ImageTextItemView::Set(const ImageTextItem* item) {
  if (!item) return;
  // An item without a sprite leaves the image as it was, both its sprite and its active state.
  if (item->Sprite && Image) {
    Image->object().SetActive(true);
    Image->sprite = item->Sprite;
  }
  if (Text) Text->SetText(item->Text);
}

void ImageTextItemView::Set(std::shared_ptr<engine::Sprite> sprite, const std::string& text, engine::Color color) {
  Set(std::move(sprite), text);
  if (Text) Text->color = color;
}

void ImageTextItemView::Set(std::shared_ptr<engine::Sprite> sprite, const std::string& text) {
  if (Image) {
    Image->object().SetActive(true);
    Image->sprite = std::move(sprite);
  }
  if (Text) Text->SetText(text);
}

void ImageTextItemView::Set(const std::string& text) {
  // Hides the object but keeps its old sprite; the overloads that take a sprite switch it on
  // again.
  if (Image) Image->object().SetActive(false);
  if (Text) Text->SetText(text);
}

void ImageTextItemView::Set(std::shared_ptr<engine::Sprite> sprite) {
  if (Image) {
    Image->object().SetActive(true);
    Image->sprite = std::move(sprite);
  }
  if (Text) Text->SetText("");
}

void ImageTextItemView::Set(const std::string& text, engine::Color color) {
  Set(text);
  if (Text) Text->color = color;
}

}  // namespace varnhold
