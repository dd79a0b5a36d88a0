#include "ui/framework/ui_builder.h"

namespace varnhold {

engine::Canvas& UiBuilder::Canvas(engine::Scene& scene, const std::string& name, int sortingOrder) {
  engine::SceneObject& o = scene.CreateObject(name);
  engine::RectOf(o).Stretch();
  auto& canvas = o.AddComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  return canvas;
}

engine::SceneObject& UiBuilder::Rect(engine::SceneObject& parent, const std::string& name,
                                     engine::Vector2 offset, engine::Vector2 size) {
  engine::SceneObject& o = parent.scene().CreateObject(name, &parent);
  engine::RectTransform& r = engine::RectOf(o);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(offset);
  return o;
}

engine::SceneObject& UiBuilder::Stretched(engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& o = parent.scene().CreateObject(name, &parent);
  engine::RectOf(o).Stretch();
  return o;
}

engine::SceneObject& UiBuilder::Panel(engine::SceneObject& parent, const std::string& name,
                                      engine::Vector2 offset, engine::Vector2 size) {
  engine::SceneObject& o = Rect(parent, name, offset, size);
  o.AddComponent<engine::Image>();
  return o;
}

engine::Label& UiBuilder::Label(engine::SceneObject& parent, const std::string& name, engine::Vector2 offset,
                                engine::Vector2 size, const std::string& text, engine::TextKind kind) {
  auto& label = Rect(parent, name, offset, size).AddComponent<engine::Label>();
  label.text = text;
  label.kind = kind;
  return label;
}

engine::Button& UiBuilder::Button(engine::SceneObject& parent, const std::string& name,
                                  engine::Vector2 offset, engine::Vector2 size, const std::string& caption) {
  engine::SceneObject& o = Panel(parent, name, offset, size);
  auto& button = o.AddComponent<engine::Button>();
  engine::SceneObject& text = Stretched(o, "Text");
  text.AddComponent<engine::Label>().text = caption;
  return button;
}

engine::Label* UiBuilder::Caption(const engine::Button& button) {
  return button.object().GetComponentInChildren<engine::Label>(true);
}

engine::InputField& UiBuilder::InputField(engine::SceneObject& parent, const std::string& name,
                                          engine::Vector2 offset, engine::Vector2 size) {
  engine::SceneObject& o = Panel(parent, name, offset, size);
  return o.AddComponent<engine::InputField>();
}

engine::Slider& UiBuilder::Slider(engine::SceneObject& parent, const std::string& name,
                                  engine::Vector2 offset, engine::Vector2 size) {
  engine::SceneObject& o = Panel(parent, name, offset, size);
  return o.AddComponent<engine::Slider>();
}

engine::Image& UiBuilder::Image(engine::SceneObject& parent, const std::string& name, engine::Vector2 offset,
                                engine::Vector2 size) {
  return Rect(parent, name, offset, size).AddComponent<engine::Image>();
}

engine::RecyclingScrollList& UiBuilder::RecyclingList(engine::SceneObject& parent, engine::Vector2 offset,
                                                      engine::Vector2 size, float rowHeight,
                                                      engine::RecyclingScrollList::RowTemplate rowTemplate) {
  engine::SceneObject& viewport = Rect(parent, "Viewport", offset, size);
  auto& scroll = viewport.AddComponent<engine::ScrollRect>();
  scroll.horizontal = false;
  scroll.viewport = &engine::RectOf(viewport);
  engine::SceneObject& content = Rect(viewport, "Content", {0, 0}, {size.x, 0});
  engine::RectTransform& contentRect = engine::RectOf(content);
  contentRect.SetAnchors({0.5f, 1}, {0.5f, 1});
  contentRect.SetPivot({0.5f, 1});
  contentRect.SetAnchoredPosition({0, 0});
  scroll.content = &contentRect;
  auto& list = viewport.AddComponent<engine::RecyclingScrollList>();
  list.rowHeight = rowHeight;
  list.rowTemplate = std::move(rowTemplate);
  return list;
}

}  // namespace varnhold
