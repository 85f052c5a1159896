// The rope line: a click-by-click drawn line for the rope test room. Every press below y 180
// adds one point (more than 10 px from the last) to the game's drawn line, the build button
// turns the points into a light body, and the room shows the physics world's outlines with
// live read-outs.
#pragma once

#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

class DrawnLine;

DP_KIND_NAME(kRopeLineKind, "roap_cntrl");
DP_KIND_NAME(kRopeBuildButtonKind, "create_roap");

// Presses at or above this y add no point (the build button stands up there).
inline constexpr float kRopePointTopLimit = 180;
inline constexpr float kRopePointSpacing = 10;  // px; a press this close to the last adds nothing
// Points 0 to 100 are drawn and built, point bodies 0 to 99 welded.
inline constexpr int kRopeBuiltSegments = 100;
// A rope keeps at most 200 points.
inline constexpr int kRopeMaxPoints = 200;

// `roap_cntrl`.
class RopeLine : public Entity {
 public:
  void on_create() override;
  void on_global_press(MouseButton b) override;
  void on_draw(int view) override;

  // Adds a point at p if it qualifies (below y 180, far enough from the last point).
  void add_point(Vec2 p);
  // Point k as it is drawn: (0, 0) past the last one.
  Vec2 point(int k) const;

  Vec2 last_pointer;  // where the pointer was at the last drawing pass

 private:
  DrawnLine& line() const;
  void draw_read_outs() const;
  void draw_points() const;
  void draw_live_line() const;
};

// `create_roap`: builds the rope line's body. Every press welds and builds the whole line
// again onto the same anchor (no one-time guard), so two presses double its strips and joints.
class RopeBuildButton : public Entity {
 public:
  void on_create() override;
  void on_press(MouseButton b) override;
};

}  // namespace dp
