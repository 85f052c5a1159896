#include "shell/settings_screen.h"

#include "platform/audio.h"
#include "platform/game.h"
#include "platform/render/renderer.h"
#include "shell/room_order.h"
#include "shell/shell_content.h"

namespace dp {

// Without a remembered room (the screen was entered directly, or from a room outside the
// room order) the first level page is the way back, so the player is never stuck here.
void ReturnFromSettings::on_press(MouseButton) {
  Game& g = game();
  play_click(g);
  const std::optional<int>& back = g.globals().room_to_return;
  if (back && *back >= 0 && *back < g.room_count()) g.goto_room(*back);
  else g.goto_room(kFirstPageRoom);
}

void SoundSwitch::on_create() { frame = game().globals().sound_on == 0 ? 1.f : 0.f; }

void SoundSwitch::on_press(MouseButton) {
  Game& g = game();
  g.audio().play(kClickSound);
  int& sound_on = g.globals().sound_on;
  if (sound_on == 1) {
    frame = 1;
    sound_on = 0;
  } else {
    frame = 0;
    sound_on = 1;
  }
}

namespace {
void draw_centred(Game& g, const char* font_name, float cx, float y, const std::string& text, Rgb colour,
                  float alpha = 1.f) {
  const Font* font = g.font(font_name);
  if (!font) return;
  const float w = static_cast<float>(font->text_width(text));
  g.render().draw_text(font, cx - w / 2, y, text, colour, alpha);
}
}  // namespace

// The captions go with the controls the layout places: the switch's heading sits in the
// panel's top strip, 104 px above the switch's centre, its state 70 px below it.
void SettingsCaptions::on_draw(int) {
  Game& g = game();
  draw_self();  // the panel behind the controls
  draw_centred(g, "big_num", 640, 40, "SETTINGS", colors::white);
  if (Entity* sw = g.first(kSoundSwitchKind)) {
    const bool on = g.globals().sound_on == 1;
    draw_centred(g, "smal_num", sw->x(), sw->y() - 104, "Sound effects", Rgb{200, 214, 228});
    draw_centred(g, "smal_num", sw->x(), sw->y() + 70, on ? "On" : "Off", on ? colors::white : Rgb{170, 180, 192});
  }
  if (Entity* back = g.first(kReturnFromSettingsKind))
    draw_centred(g, "smal_num", back->x(), back->y() + 56, "Back", colors::white);
}

}  // namespace dp
