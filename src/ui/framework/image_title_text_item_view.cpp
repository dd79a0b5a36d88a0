/*
 * Fills an image, a title and a body text, turning typed line-break marks in the body into real
 * ones. The Set overloads with a sprite go through SetImage, which shows or hides the image
 * depending on whether there is one.
 */
#include "ui/framework/image_title_text_item_view.h"

namespace varnhold {

std::string ImageTitleTextItemView::WithLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The check on i + 1 keeps a lone backslash at the end as it is. The four characters a,
    // backslash, n, b come out as three: a, line break, b.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void ImageTitleTextItemView::Set(ImageTitleTextItem* item) {
  if (!item) return;
  // The converted text is written back into the caller's item; a second call finds no marks left
  // and changes nothing.
  item->Text = WithLineBreaks(item->Text);
  SetImage(item->Sprite);
  if (Title) Title->SetText(item->Title);
  if (Text) Text->SetText(item->Text);
}

void ImageTitleTextItemView::Set(std::shared_ptr<engine::Sprite> sprite, const std::string& title,
                                 engine::Color titleColor, const std::string& text, engine::Color textColor) {
  Set(std::move(sprite), title, text);
  if (Title) Title->color = titleColor;
  if (Text) Text->color = textColor;
}

void ImageTitleTextItemView::Set(std::shared_ptr<engine::Sprite> sprite, const std::string& title,
                                 const std::string& text) {
  SetImage(std::move(sprite));
  if (Title) Title->SetText(title);
  if (Text) Text->SetText(WithLineBreaks(text));
}

void ImageTitleTextItemView::Set(const std::string& title, const std::string& text) {
  SetImageActive(false);
  if (Title) Title->SetText(title);
  if (Text) Text->SetText(WithLineBreaks(text));
}

void ImageTitleTextItemView::SetImage(std::shared_ptr<engine::Sprite> sprite) {
  if (!Image) return;
  if (sprite) {
    SetImageActive(true);
    Image->sprite = std::move(sprite);
  } else {
    SetImageActive(false);
  }
}

void ImageTitleTextItemView::SetImageActive(bool value) {
  if (!Image) return;
  // The parent is switched when there is one, so whatever else sits under it appears and
  // disappears with the image.
  engine::SceneObject* holder = Image->object().parent();
  (holder ? *holder : Image->object()).SetActive(value);
}

}  // namespace varnhold
