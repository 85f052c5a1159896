/*
 * Turns the text of an input script into events tagged with frame numbers, and keeps the live
 * state of the pointer and its buttons. The parser only fills the caller's list; it queues nothing
 * itself. Queued events wait in Input until a frame takes them as one batch. Each is then applied
 * singly, so held buttons and position match the event being handled, not the end of the batch.
 */
#include "platform/input.h"

#include <cctype>
#include <cmath>
#include <sstream>

#include "platform/content.h"
#include "platform/content_values.h"

namespace dp {

int key_code_from_name(const std::string& name) {
  std::string up;
  // toupper is undefined for a negative char, hence the cast before a non-ASCII byte reaches it.
  for (char c : name) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (up == "BACK" || up == "BACKSPACE") return keys::kBack;
  if (up == "ESCAPE") return 27;
  if (up == "SPACE") return 32;
  if (up == "ENTER" || up == "RETURN") return 13;
  if (up.size() == 1 && std::isalnum(static_cast<unsigned char>(up[0]))) return up[0];
  return -1;
}

// Events are appended as their lines pass, so after a failure *out still holds those of the
// earlier lines. Frame numbers are not required to rise from line to line.
bool parse_input_script(const std::string& text, const std::string& file_name,
                        std::vector<ScriptedEvent>* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    size_t hash = line.find('#');
    // Cutting here first means "10 key S # jump" is read as three words, and a line holding only a
    // comment becomes blank.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::string frame_text, verb;
    if (!(ls >> frame_text)) continue;  // blank or comment
    auto fail = [&](const std::string& why) {
      *error = content_error(file_name, line_no, why);
      return false;
    };
    long frame = 0;
    if (!parse_whole(frame_text, 0, bounds::kFrames, &frame))
      return fail("expected a frame number from 0 to " + std::to_string(bounds::kFrames) + ", got \"" +
                  frame_text + "\"");
    if (!(ls >> verb)) return fail("expected an event after the frame number");
    ScriptedEvent se;
    se.frame = frame;
    InputEvent& e = se.event;
    if (verb == "key") {
      std::string name;
      if (!(ls >> name)) return fail("\"key\" needs a key name");
      e.type = InputEvent::Type::Key;
      e.key = key_code_from_name(name);
      if (e.key < 0) return fail("unknown key \"" + name + "\"");
    } else {
      struct Verb {
        const char* word;
        InputEvent::Type type;
        MouseButton button;
      };
      // A move carries Left merely to fill the field; Input::apply looks at the button of presses
      // and releases only.
      static const Verb verbs[] = {
          {"press", InputEvent::Type::Press, MouseButton::Left},
          {"release", InputEvent::Type::Release, MouseButton::Left},
          {"move", InputEvent::Type::Move, MouseButton::Left},
          {"press-right", InputEvent::Type::Press, MouseButton::Right},
          {"release-right", InputEvent::Type::Release, MouseButton::Right},
          {"press-middle", InputEvent::Type::Press, MouseButton::Middle},
          {"release-middle", InputEvent::Type::Release, MouseButton::Middle},
      };
      const Verb* found = nullptr;
      for (const Verb& v : verbs)
        if (verb == v.word) found = &v;
      if (!found) return fail("unknown event \"" + verb + "\"");
      e.type = found->type;
      e.button = found->button;
      double x = 0, y = 0;
      if (!(ls >> x >> y)) return fail("\"" + verb + "\" needs X and Y");
      const double limit = bounds::kScreenCoordinate;
      // NaN compares false with everything, so the limit tests alone would let it through.
      if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > limit || std::fabs(y) > limit)
        return fail("\"" + verb + "\" needs X and Y within " + std::to_string(static_cast<long>(limit)) +
                    " pixels of the screen's corner");
      e.screen = {static_cast<float>(x), static_cast<float>(y)};
    }
    std::string extra;
    if (ls >> extra) return fail("unexpected \"" + extra + "\" at the end of the line");
    out->push_back(se);
  }
  return true;
}

// The swap leaves the queue empty, so an event queued while this batch is being handled waits for
// the next call.
std::vector<InputEvent> Input::take_frame_events() {
  std::vector<InputEvent> events;
  events.swap(pending_);
  return events;
}

void Input::apply(const InputEvent& e) {
  // A scripted key event never sets its screen position, so going on would move the pointer to a
  // place nobody pointed at.
  if (e.type == InputEvent::Type::Key) return;
  pointer_ = e.screen;
  int b = static_cast<int>(e.button);
  if (e.type == InputEvent::Type::Press) held_[b] = true;
  if (e.type == InputEvent::Type::Release) held_[b] = false;
  if (e.type == InputEvent::Type::Release && e.button == MouseButton::Left) on_control_ = false;
}

}  // namespace dp
