// The line recorder: while the pointer is held in the drawing band it adds a point to the
// drawn line every 5 frames, keeps the line clear of the kinds it may not cross, and draws it
// (thin yellow while drawn, thick red once it is a body).
#pragma once
#include <array>

#include "drawing/drawing_band.h"
#include "drawing/line_crossing.h"
#include "platform/entity.h"
#include "platform/globals.h"

namespace dp {

inline constexpr int kMaxLinePoints = 199;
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

  // A point is present when both coordinates are non-zero; a segment k..k+1 exists when both
  // of its points are present.
  bool point_present(int k) const;
  bool segment_present(int k) const { return point_present(k) && point_present(k + 1); }
  Vec2 point(int k) const { return {point_x[k], point_y[k]}; }

  // Takes a sample at the pointer now (draw_mouse_line).
  void sample();

  // The line: point k at index k, 0 = empty.
  std::array<float, kLinePointSlots> point_x{};
  std::array<float, kLinePointSlots> point_y{};
  int next = 0;  // points recorded
  DrawingBands bands;
  bool one_time_sound = false;
  EntityId itarget = kNoEntity;
  // The last crossing result of each uncrossable kind.
  CrossingHits crossing{};

 private:
  void check_crossings();
  void take_back_newest_point();
  void disable_line();
  void draw_line_segments() const;
  void draw_band_edges() const;
};

// `fixture_from_mouse_cntrl`: placed by level layouts; starts the level's first recorder.
class LineStarter : public Entity {
 public:
  void on_create() override;
};

// Creates a recorder at its usual place and makes it the current one.
LineRecorder* start_line_recorder(Game& game);

}  // namespace dp
