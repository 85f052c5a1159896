// Tools that make the game's pictures: the icon at every size the stores ask for, level
// thumbnails shrunk from screen captures, and a capture of any room on the S key. Every file
// goes to (and comes from) the private storage.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "platform/entity.h"
#include "platform/render/surface.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kIconWriterKind, "draw_save_sprite_to_file");
DP_KIND_NAME(kThumbnailToolKind, "load_png_and_zoom");
DP_KIND_NAME(kRoomCaptureKind, "screen_shot_any_room");
DP_KIND_NAME(kCaptureNotesKind, "pages_capture_notes");

class Sprite;

// File names: prefix, a whole number, ".png".
std::string numbered_png(std::string_view prefix, int i);

// The icon sizes, in the order written, and their files icon0.png .. icon6.png.
inline constexpr std::array<int, 7> kIconSizes{512, 192, 144, 96, 72, 48, 36};

// draw_save_sprite_to_file: rewrites the seven icons from spr_512_best_05 in every drawing
// pass, for as long as it exists.
class IconWriter : public Entity {
 public:
  void on_draw(int view) override;

 private:
  std::array<std::optional<Surface>, kIconSizes.size()> shrunk_;  // made once, written each pass
};

// load_png_and_zoom: loads the captures screen_shot0..19 at creation; from frame 100 writes
// each one present as a 200 x 120 thumbnail level<i>.png; from frame 120 previews the
// thumbnails in the level-page grid.
inline constexpr int kThumbnailCount = 20;
inline constexpr int kThumbnailW = 200;
inline constexpr int kThumbnailH = 120;

class ThumbnailTool : public Entity {
 public:
  static constexpr int kTimerA = 0;  // 100 frames: start writing
  static constexpr int kTimerC = 2;  // 120 frames: load and preview
  void on_create() override;
  void on_timer(int timer) override;
  void on_draw(int) override {}
  void on_draw_end(int view) override;

  int start_set = 0;
  int start_spr_draw = 0;
  const Sprite* capture(int i) const { return spr_[static_cast<size_t>(i)]; }
  const Sprite* thumbnail(int i) const { return spr_zoom_[static_cast<size_t>(i)]; }

 private:
  std::array<const Sprite*, kThumbnailCount> spr_{};       // captures
  std::array<const Sprite*, kThumbnailCount> spr_zoom_{};  // thumbnails read back
  std::array<std::optional<Surface>, kThumbnailCount> shrunk_;
};

// screen_shot_any_room: S saves the screen as levels_shot<num>.png; num is the counter the
// level bar's capture key uses too.
class RoomCapture : public Entity {
 public:
  void on_key(int key) override;
};

// pages_capture_notes: says on the tool room's screen what the tools do.
class CaptureNotes : public Entity {
 public:
  void on_draw(int view) override;
};

}  // namespace dp
