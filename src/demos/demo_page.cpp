/*
 * Draws the buttons and title of the demonstration pages and changes room when a button is used. A
 * left press and, on the way back, the back key both end in open(), so the sound and the choice of
 * room are the same for either.
 */
#include "demos/demo_page.h"

#include "platform/audio.h"
#include "platform/game.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace dp {

namespace {
constexpr Rgb kLabel{255, 255, 255};

void draw_centred(Game& g, const char* font_name, float cx, float cy, const std::string& text, Rgb colour) {
  const Font* font = g.font(font_name);
  if (!font) return;
  const float w = static_cast<float>(font->text_width(text));
  const float h = static_cast<float>(font->line_height());
  g.render().draw_text(font, cx - w / 2, cy - h / 2, text, colour);
}
}  // namespace

void RoomButton::on_press(MouseButton b) {
  if (b == MouseButton::Left) open();
}

void RoomButton::open() {
  Game& g = game();
  if (g.globals().sound_on == 1) g.audio().play("sound_bip");
  g.goto_room(field_text("room", default_room()));
}

void RoomButton::on_draw(int) {
  draw_self();
  const std::string label = field_text("label");
  if (label.empty()) return;
  // Half the scaled picture plus 22 px: a sprite 100 px high at yscale 0.5 gives 25 + 22 = 47.
  const float below = sprite ? static_cast<float>(sprite->height) * yscale / 2 + 22 : 0;
  draw_centred(game(), "smal_num", x(), label_below() ? y() + below : y(), label, kLabel);
}

void DemosBack::on_key(int key) {
  if (key == keys::kBack) open();
}

void DemosHeading::on_draw(int) { draw_centred(game(), "big_num", x(), y(), field_text("text"), colors::white); }

}  // namespace dp
