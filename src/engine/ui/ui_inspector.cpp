/*
 * Walks the scene tree depth first and turns it into indented text, one line per active object.
 * The engine-wide dump starts at each root canvas in drawing order, and the other starts at the
 * given object. Both share one recursive helper, which collects notes on an object's live, enabled
 * components and then appends its label texts.
 */
#include "engine/ui/ui_inspector.h"

#include <cstdio>
#include <sstream>

#include "engine/engine.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace engine {

namespace {
// A line break in the text is written as the two characters \n, so that a label with several lines
// still takes one line of the dump.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"') {
      out += "\\\"";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// %g drops trailing zeros, so 3.0 gives "3" and 0.25 gives "0.25".
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

void DumpTree(const SceneObject& o, int depth, std::ostringstream& out) {
  // An inactive object ends the walk here, so its whole subtree is left out.
  if (!o.activeInHierarchy()) return;
  std::string line(static_cast<std::size_t>(depth) * 2, ' ');
  line += o.name;
  std::string notes;
  auto note = [&notes](const std::string& n) { notes += (notes.empty() ? "" : ", ") + n; };
  for (const auto& c : o.components()) {
    if (c->IsDestroyed() || !c->enabled()) continue;
    if (auto* i = dynamic_cast<const IInspectable*>(c.get())) note(i->InspectorNote());
    if (auto* canvas = dynamic_cast<const Canvas*>(c.get())) note("canvas order=" + std::to_string(canvas->sortingOrder));
    if (auto* b = dynamic_cast<const Button*>(c.get())) note(b->IsInteractable() ? "button" : "button disabled");
    if (auto* t = dynamic_cast<const Toggle*>(c.get())) note(std::string("toggle ") + (t->isOn() ? "on" : "off"));
    if (auto* s = dynamic_cast<const Slider*>(c.get())) {
      note("slider " + Number(s->value()) + " in " + Number(s->minValue()) + ".." + Number(s->maxValue()));
    }
    if (auto* f = dynamic_cast<const InputField*>(c.get())) note("input " + Quote(f->text()));
    if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->sprite) note("image " + img->sprite->name);
    if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->alpha < 1) note("alpha=" + Number(g->alpha));
  }
  if (!notes.empty()) line += " [" + notes + "]";
  // Labels get a second pass so that their text follows the bracketed notes, whatever the order of
  // the components.
  for (const auto& c : o.components()) {
    if (auto* l = dynamic_cast<const Label*>(c.get()); l && l->enabled() && !l->IsDestroyed()) {
      line += " " + Quote(l->VisibleText());
    }
  }
  out << line << "\n";
  for (const SceneObject* child : o.children()) DumpTree(*child, depth + 1, out);
}
}  // namespace

std::string UiInspector::Dump(const SceneObject& root) {
  std::ostringstream out;
  DumpTree(root, 0, out);
  return out.str();
}

std::string UiInspector::Dump(Engine& engine) {
  std::ostringstream out;
  // Only roots are started from; a nested canvas is reached as a child of its root and would
  // otherwise be printed twice.
  for (Canvas* c : engine.ui().RootCanvases()) DumpTree(c->object(), 0, out);
  return out.str();
}

}  // namespace engine
