// Pointer and key input. Mouse and touch are one pointer; positions are in screen-surface
// pixels and are turned into room pixels through a viewport.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

namespace dp {

enum class MouseButton { Left, Right, Middle };

namespace keys {
inline constexpr int kBack = 8;   // backspace and the system back key
inline constexpr int kS = 83;
}  // namespace keys

struct InputEvent {
  enum class Type { Press, Release, Move, Key };
  Type type = Type::Move;
  MouseButton button = MouseButton::Left;
  Vec2 screen;   // pointer position on the screen surface
  int key = 0;   // Key events
};

// One line of a script: "FRAME press|move|release X Y", "FRAME press-right|press-middle X Y",
// "FRAME release-right|release-middle X Y", "FRAME key NAME"; '#' starts a comment.
struct ScriptedEvent {
  long frame = 0;
  InputEvent event;
};

// Parses a script; on an error returns false with "file:line: message".
bool parse_input_script(const std::string& text, const std::string& file_name,
                        std::vector<ScriptedEvent>* out, std::string* error);
// "S" -> 83, "BACK" -> 8, a single letter or digit -> its upper-case ASCII code; -1 if unknown.
int key_code_from_name(const std::string& name);

class Input {
 public:
  void queue(const InputEvent& e) { pending_.push_back(e); }
  // Events of the frame about to run; the pointer position follows them.
  std::vector<InputEvent> take_frame_events();
  Vec2 screen_pointer() const { return pointer_; }
  bool held(MouseButton b) const { return held_[static_cast<int>(b)]; }
  // Applied before the handlers of the event run.
  void apply(const InputEvent& e);

  // A press held on a control (a button of the level bar, a button or stick in the room): such
  // a press is not the start of a drawn line. It lasts until the next left release.
  void hold_on_control() { on_control_ = true; }
  void release_control() { on_control_ = false; }
  bool on_control() const { return on_control_; }

 private:
  std::vector<InputEvent> pending_;
  // Until the player first points, the pointer is far below the screen: nothing is hovered and
  // the magnifier of the drawing band stays hidden.
  Vec2 pointer_{0.f, 100000.f};
  bool held_[3] = {false, false, false};
  bool on_control_ = false;
};

}  // namespace dp
