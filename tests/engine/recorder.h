/*
 * Provides a test component that writes its lifecycle calls to a journal supplied by the caller,
 * so several recorders sharing one journal show their relative order.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/scene_object.h"

namespace enginetest {

// Records every lifecycle call as "<name>.<Hook>" into a shared journal.
class Recorder : public engine::Component {
 public:
  explicit Recorder(std::vector<std::string>& journal, std::string tag = "R")
      : _journal(journal), _tag(std::move(tag)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  void Note(const std::string& what) { _journal.push_back(_tag + "." + what); }

 private:
  // Held by reference: the journal must outlive the component, since OnDestroy still writes to it.
  std::vector<std::string>& _journal;
  std::string _tag;
};

}  // namespace enginetest
