// The line recorder: while the pointer is held in the drawing band it adds a point to the
// drawn line every 5 frames, keeps the line clear of the kinds it may not cross, and draws it
// (thin yellow while drawn, thick red once it is a body).
#pragma once

#include <utility>
#include <vector>

#include "drawing/drawing_band.h"
#include "drawing/line_crossing.h"
#include "drawing/drawn_line.h"
#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kLineRecorderKind, "any_fixture_cntrl");
DP_KIND_NAME(kLineStarterKind, "fixture_from_mouse_cntrl");
DP_KIND_NAME(kPointerMarkerKind, "target");  // a picture without behaviour

inline constexpr int kSampleEveryFrames = 5;
inline constexpr float kMinPointSpacing = 2.f;  // pixels; a sample this close adds nothing

// `any_fixture_cntrl`.
class LineRecorder : public Entity {
 public:
  void on_create() override;
  void on_timer(int timer) override;
  void on_global_press(MouseButton b) override;
  void on_global_release(MouseButton b) override;
  void on_end_step() override;
  void on_draw(int view) override;
  void on_draw_end(int view) override;

  // Frames left of the flash of an entity the line was refused at, 0 when it does not flash.
  int flash_frames_left(EntityId id) const;
  static constexpr int kFlashFrames = 40;

  // Takes a sample at the pointer now (draw_mouse_line).
  void sample();

  DrawingBands bands;
  bool one_time_sound = false;
  EntityId itarget = kNoEntity;

 private:
  DrawnLine& line() const;
  void add_point(Vec2 p);
  void check_crossings();
  void flash(const CrossingHits& hits);
  void draw_flashes() const;
  // The entities a refused point or the disabling crossed, and the frames left of their flash.
  std::vector<std::pair<EntityId, int>> flashes_;
  void take_back_newest_point();
  void disable_line();
  void draw_line_segments() const;
  void draw_band_edges() const;
  RoomDrawingBand room_band_;
};

// `fixture_from_mouse_cntrl`: placed by level layouts; starts the level's first recorder.
class LineStarter : public Entity {
 public:
  void on_create() override;
};

// Creates a recorder at its usual place and makes it the current one.
LineRecorder* start_line_recorder(Game& game);

}  // namespace dp
