/*
 * Puts the controls of a room in play on the screen and answers them. The restart button is the
 * root: creating it creates the go, reset, home, hint and music buttons, and its timer then adds
 * the level number and, outside main levels, the rover. The music switch keeps its state in the
 * global music_on, so the choice outlives the room. The view follower notes button positions when
 * created, then on drawing places them relative to the corner of the first view.
 */
#include "shell/level_bar.h"

#include <algorithm>
#include <string>

#include "platform/audio.h"
#include "platform/game.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_bank.h"
#include "shell/hints.h"
#include "shell/room_order.h"
#include "shell/shell_content.h"

namespace dp {

namespace {
DP_SOUND_NAME(kMusic, "sound_bkg_music");
DP_PICTURE_NAME(kBarStrip, "spr_bar_bg");
constexpr Rgb kNumberBadge{18, 30, 42};
}  // namespace

void ReplayButton::on_create() {
  Game& g = game();
  g.create(kGoButtonKind, 450, 700);
  g.create(kResetButtonKind, 570, 700);
  g.create(kHomeKind, 1000, 700);
  g.create(kHintButtonKind, 800, 705);
  g.create(kMusicSwitchKind, 675, 700);
  set_timer(0, 1);
}

void ReplayButton::on_timer(int) {
  game().create(kLevelNumberKind, 10, 10);
  // Rooms that are not main levels carry the rover, which places itself for the room and
  // the side it is entered from.
  if (!is_main_level(game().room_name())) game().create(kRoverKind, 0, 0);
}

void ReplayButton::on_press(MouseButton) {
  play_click(game());
  game().restart_room();
}

void ReplayButton::on_key(int key) {
  Game& g = game();
  if (key == keys::kBack) {
    g.write_progress(g.globals().progress_counter);
    g.end_game();
  } else if (key == keys::kS) {
    Globals& v = g.globals();
    // The name is built from num before it is raised, so the next press writes to a different
    // file.
    g.save_screen(g.data_path("screen_shot" + std::to_string(v.num) + ".png"));
    ++v.num;
  }
}

// The bar's backdrop goes under the buttons, which the bar creates after itself.
void ReplayButton::on_draw(int) {
  const Sprite* strip = game().sprites().find(kBarStrip);
  if (strip) {
    // Measured from the view's own corner, the strip stays at the bottom of a scrolled view:
    // view_y 200 and view_h 768 put its top at 868.
    const Viewport& v = game().view(0);
    game().render().draw_sprite_stretched(*strip, 0, v.view_x, v.view_y + v.view_h - 100, v.view_w,
                                          100);
  }
  draw_self();
}

void MusicSwitch::on_create() {
  Game& g = game();
  if (g.globals().music_on == 0) {
    g.audio().stop(kMusic);
    frame = 1;
  } else {
    // Music that is already looping carries on; without the check a new switch would start the
    // loop again.
    if (!g.audio().is_playing(kMusic)) g.audio().loop(kMusic);
    frame = 0;
  }
}

void MusicSwitch::on_press(MouseButton) {
  Game& g = game();
  if (g.globals().music_on == 1) {
    g.audio().stop(kMusic);
    frame = 1;
    g.globals().music_on = 0;
  } else {
    if (!g.audio().is_playing(kMusic)) g.audio().loop(kMusic);
    frame = 0;
    g.globals().music_on = 1;
  }
}

void HintButton::on_create() {
  game().create(kHintDrawerKind, 10, 10);
  enable_help = 0;
}

void HintButton::on_press(MouseButton) {
  play_click(game());
  enable_help = 1;
}

void HomeButton::on_press(MouseButton) {
  play_click(game());
  std::string page = page_for_room(game().room_index());
  // With no page for this room the click still sounds, but the room stays.
  if (!page.empty()) game().goto_room(page);
}

// The number stands on a dark badge of its own, so that a two-digit level number does not
// read as one number with the count beside it.
void LevelNumber::on_draw(int view) {
  if (view != 0) return;
  Renderer& r = game().render();
  const Font* font = game().font(kBigNumbers);
  const std::string text = std::to_string(game().room_index());
  if (font) {
    const float w = static_cast<float>(font->text_width(text));
    // A short number would make the badge narrower than its two round ends, so right is held at
    // left + 2 * half or more. With a line height of 34, half is 15; a text 10 wide asks for 46
    // but gets 52, and both circles share the centre x of 37.
    const float top = 27, bottom = 27 + static_cast<float>(font->line_height()) - 4, half = (bottom - top) / 2;
    const float left = 22, right = std::max(30 + w + 6, left + 2 * half);
    r.set_blend(BlendMode::normal());
    r.fill_circle(left + half, top + half, half, kNumberBadge);
    r.fill_circle(right - half, top + half, half, kNumberBadge);
    r.fill_rect(left + half, top, right - half, bottom, kNumberBadge);
  }
  r.draw_text(font, 30, 25, text, colors::orange, 1.f);
}

void ViewFollower::on_create() {
  for (Followed& f : followed_) {
    Entity* e = game().first(f.kind);
    f.present = e != nullptr;
    // The position at creation serves from here on as an offset from the view's corner.
    if (e) f.remembered = e->pos();
  }
}

void ViewFollower::on_draw(int) {
  const Viewport& v = game().view(0);
  for (Followed& f : followed_) {
    // Only on_create sets present, so a kind that appears later is not followed.
    if (!f.present) continue;
    Entity* e = game().first(f.kind);
    // The entity is looked up again at each draw, since it may have gone since creation.
    if (!e) continue;
    Vec2 at{v.view_x + f.remembered.x, v.view_y + f.remembered.y};
    if (const Sprite* s = game().sprites().find(f.sprite))
      game().render().draw_sprite(*s, static_cast<int>(e->frame), at.x, at.y);
    // The entity moves to where its picture was just drawn: remembered x 450 with view_x 300 gives
    // 750.
    e->move_to(at);
    e->visible = false;
  }
}

}  // namespace dp
