/*
 * Builds a marker's own icon from a template part by part: a fresh root under the given parent,
 * then the images, text and arrows as its children. Parts the template lacks stay empty references
 * in the copy.
 */
#include "engine/ui/markers/minimap_icon_element.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void MinimapIconElement::ShowHighlight(bool show) {
  if (Highlight) Highlight->object().SetActive(show);
}

namespace {

Ref<Image> CopyImage(const Ref<Image>& source, SceneObject& into, const char* name) {
  if (!source) return {};
  SceneObject& o = into.scene().CreateObject(name, &into);
  // A part hidden in the template, such as a highlight, starts hidden in the copy too.
  o.SetActive(source->object().activeSelf());
  Image& image = o.AddComponent<Image>();
  image.sprite = source->sprite;
  image.color = source->color;
  image.material = source->material;
  image.preserveAspect = source->preserveAspect;
  image.raycastTarget = source->raycastTarget;
  // A template sized for its map (an area circle) keeps that size in every copy.
  if (auto* rect = source->object().GetComponent<RectTransform>()) RectOf(o).SetSizeDelta(rect->sizeDelta());
  return &image;
}

Ref<SceneObject> CopyObject(const Ref<SceneObject>& source, SceneObject& into, const char* name) {
  if (!source) return {};
  SceneObject& o = into.scene().CreateObject(name, &into);
  o.SetActive(source->activeSelf());
  return &o;
}

}  // namespace

MinimapIconElement& MinimapIconElement::Instantiate(Transform& parent) const {
  SceneObject& root = parent.object().scene().CreateObject(object().name, &parent.object());
  // The template object itself is kept inactive; its state is not taken over, or the marker would
  // not show.
  root.SetActive(true);
  MinimapIconElement& copy = root.AddComponent<MinimapIconElement>();
  copy.Icon = CopyImage(Icon, root, "Icon");
  copy.Highlight = CopyImage(Highlight, root, "Highlight");
  if (Text) {
    SceneObject& o = root.scene().CreateObject("Text", &root);
    Label& label = o.AddComponent<Label>();
    label.text = Text->text;
    label.kind = Text->kind;
    label.color = Text->color;
    copy.Text = &label;
  }
  copy.ArrowAbove = CopyObject(ArrowAbove, root, "ArrowAbove");
  copy.ArrowBelow = CopyObject(ArrowBelow, root, "ArrowBelow");
  // FollowPlayer reads KeepInCircleBounds from the copy, so the settings must travel with it.
  // StartElement reads Layer from the template, before the copy exists.
  copy.HideInMiniMap = HideInMiniMap;
  copy.KeepInCircleBounds = KeepInCircleBounds;
  copy.Layer = Layer;
  return copy;
}

}  // namespace engine
