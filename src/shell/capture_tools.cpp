/*
 * Writes pictures to the game's data folder and shows what came of them. IconWriter and
 * ThumbnailTool shrink a sprite's first frame once, keep the result, and send it through
 * write_through_canvas again in each drawing pass. ThumbnailTool works in stages set by two
 * timers: captures load at creation, thumbnails are written once start_set is 1, and they are read
 * back and drawn once start_spr_draw is 1. RoomCapture saves the whole screen on a key press, and
 * CaptureNotes labels the grid the thumbnails land in.
 */
#include "shell/capture_tools.h"

#include "platform/content_names.h"
#include "platform/game.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_bank.h"
#include "shell/level_pages.h"
#include "shell/picture_shrink.h"
#include "shell/shell_content.h"

namespace dp {

// The number is not padded: prefix "icon" and 3 give icon3.png. The view is copied into a string
// first because the + that follows needs one.
std::string numbered_png(std::string_view prefix, int i) {
  return std::string(prefix) + std::to_string(i) + ".png";
}

namespace {

DP_PICTURE_NAME(kCaptureIcon, "spr_512_best_05");

// Writes a picture through a w x h canvas cleared to transparent. The picture is copied into
// the canvas (source One, destination Zero): blending it normally over the transparent canvas
// would square the alpha of its soft edges.
void write_through_canvas(Renderer& r, const Surface& picture, int w, int h, const std::string& path) {
  const CanvasId canvas = r.create_canvas(w, h);
  // The blend mode belongs to the renderer, not the canvas, so it is kept here and put back before
  // later drawing uses it.
  const BlendMode before = r.blend();
  r.set_target(canvas);
  r.clear(colors::black, 0.f);
  r.set_blend({BlendFactor::One, BlendFactor::Zero});
  r.draw_surface(picture, 0, 0);
  r.set_blend(before);
  r.reset_target();
  r.save_canvas_png(canvas, path);
  // A canvas is made on every call, and callers run in each drawing pass, so it must be freed here
  // or they would pile up.
  r.free_canvas(canvas);
}

}  // namespace

// --- draw_save_sprite_to_file ----------------------------------------------------------------

void IconWriter::on_draw(int) {
  const Sprite* icon = game().sprites().find(kCaptureIcon);
  if (!icon || icon->frame_count() == 0) return;
  Renderer& r = game().render();
  for (size_t n = 0; n < kIconSizes.size(); ++n) {
    const int size = kIconSizes[n];
    if (!shrunk_[n]) shrunk_[n] = shrink_picture(icon->frame(0), size, size);
    write_through_canvas(r, *shrunk_[n], size, size,
                         game().data_path(numbered_png("icon", static_cast<int>(n))));
  }
}

// --- load_png_and_zoom -----------------------------------------------------------------------

void ThumbnailTool::on_create() {
  start_set = 0;
  start_spr_draw = 0;
  set_timer(kTimerA, 100);
  // The 20 frames after kTimerA give on_draw_end time to write the level files before this timer
  // loads them.
  set_timer(kTimerC, 120);
  SpriteBank& bank = game().sprites_mutable();
  for (int i = 0; i < kThumbnailCount; ++i) {
    const std::string file = numbered_png("screen_shot", i);
    spr_[static_cast<size_t>(i)] = bank.add_png("capture_" + file, game().data_path(file), 0, 0);
  }
}

void ThumbnailTool::on_timer(int timer) {
  if (timer == kTimerA) {
    start_set = 1;
  } else if (timer == kTimerC) {
    start_spr_draw = 1;
    SpriteBank& bank = game().sprites_mutable();
    for (int i = 0; i < kThumbnailCount; ++i) {
      const std::string file = level_thumbnail_file(i);
      spr_zoom_[static_cast<size_t>(i)] = bank.add_png("capture_" + file, game().data_path(file), 0, 0);
    }
  }
}

void ThumbnailTool::on_draw_end(int) {
  Renderer& r = game().render();
  if (start_set == 1) {
    for (int i = 0; i < kThumbnailCount; ++i) {
      const Sprite* shot = spr_[static_cast<size_t>(i)];
      // A capture that is absent or has no frames is skipped, so its number gets no new thumbnail
      // and the others keep theirs.
      if (!shot || shot->frame_count() == 0) continue;
      auto& small = shrunk_[static_cast<size_t>(i)];
      if (!small) small = shrink_picture(shot->frame(0), kThumbnailW, kThumbnailH);
      write_through_canvas(r, *small, kThumbnailW, kThumbnailH, game().data_path(level_thumbnail_file(i)));
    }
  }
  if (start_spr_draw == 1) {
    for (int j = 0; j < kPageRows; ++j) {
      for (int i = 0; i < kPageColumns; ++i) {
        // Cells are numbered row by row, so the page grid may hold no more than kThumbnailCount
        // cells or this reads past the array.
        const Sprite* thumb = spr_zoom_[static_cast<size_t>(kPageColumns * j + i)];
        if (!thumb) continue;
        const Vec2 at = level_button_position(i, j);
        r.draw_sprite(*thumb, 0, at.x, at.y);
      }
    }
  }
}

// --- screen_shot_any_room --------------------------------------------------------------------

void RoomCapture::on_key(int key) {
  if (key != keys::kS) return;
  Game& g = game();
  // A reference to the global counter: with num at 3, this press saves levels_shot3.png and leaves
  // 4 for the next one.
  int& num = g.globals().num;
  g.save_screen(g.data_path(numbered_png("levels_shot", num)));
  ++num;
}

// --- pages_capture_notes ---------------------------------------------------------------------

void CaptureNotes::on_draw(int) {
  Game& g = game();
  Renderer& r = g.render();
  r.draw_text(g.font(kBigNumbers), 70, 12, "Capture tools", colors::white);
  const char* lines =
      "Thumbnails: screen_shot0-19.png become level0-19.png from frame 100, shown below from 120.\n"
      "Icons icon0-6.png (512 to 36 px) are rewritten every frame. S saves levels_shot<n>.png.";
  r.draw_text(g.font(kSmallNumbers), 70, 62, lines, Rgb{200, 214, 228});
  // The cells the thumbnails land in, so a missing one shows as an empty frame.
  for (int j = 0; j < kPageRows; ++j) {
    for (int i = 0; i < kPageColumns; ++i) {
      const Vec2 at = level_button_position(i, j);
      r.outline_rect(at.x, at.y, at.x + kThumbnailW, at.y + kThumbnailH, Rgb{127, 200, 238}, 0.5f);
      r.draw_text(g.font(kSmallNumbers), at.x + 6, at.y + 4, std::to_string(kPageColumns * j + i),
                  Rgb{127, 200, 238}, 0.6f);
    }
  }
}

}  // namespace dp
