/*
 * Turns the recorded line into a physics body and clears it away again. Go and start share
 * build_line_body and differ in the LineBuild they pass; it wakes the anchor, then
 * weld_and_build_strips attaches the point bodies and the strips. The buttons coordinate through
 * one_time_only and the flags in DrawnLine. Reset works in two steps: the press destroys the old
 * line, and the timer reopens the flags and starts a new recorder.
 */
#include "drawing/line_builder.h"

#include <algorithm>

#include "drawing/drawn_line.h"
#include "drawing/line_points.h"
#include "drawing/line_recorder.h"
#include "mechanisms/walls.h"
#include "platform/content_names.h"
#include "platform/audio.h"
#include "platform/game.h"
#include "platform/physics/physics_world.h"

namespace dp {

namespace {

DP_SOUND_NAME(kClickSound, "sound_bip");

void click_sound(Game& game) {
  if (game.globals().sound_on == 1) game.audio().play(kClickSound);
}

}  // namespace

void build_line_body(Game& game, const LineBuild& how, int* one_time_only) {
  DrawnLine& line = game.state<DrawnLine>();
  Entity* anchor = game.first(kLineAnchorKind);
  // With no anchor both flags stay as they are, so a later press can try again.
  if (anchor) {
    if (how.breaks_walls) break_go_breakable_walls(game);
    anchor->set_physics(true);
    *one_time_only = 1;
    line.fixture_done = true;
  }
  // The strips follow the points the recorder kept; with no recorder there are none.
  weld_and_build_strips(game, anchor, game.find_as<LineRecorder>(line.recorder) != nullptr, how);
}

void weld_and_build_strips(Game& game, Entity* anchor, bool strips_too, const LineBuild& how) {
  DrawnLine& line = game.state<DrawnLine>();
  b2Body* anchor_body = anchor ? anchor->body() : nullptr;
  PhysicsWorld& world = game.physics();

  // Weld every point body to the anchor: a revolute joint whose rotation is locked at 0.
  const int welded = std::min(how.welded_points, line.point_count());
  for (int i = 0; i < welded; ++i) {
    Entity* p = game.find(line.points[static_cast<size_t>(i)].body);
    if (!p) continue;
    p->set_physics(true);
    if (!anchor_body || !p->body()) continue;
    RevoluteJointDesc weld{.a = anchor_body, .b = p->body(), .anchor = p->pos()};
    weld.enable_limit = true;
    weld.lower_deg = weld.upper_deg = 0;
    world.create_revolute_joint(weld);
  }

  // One strip per segment, in the anchor's frame (the anchor stands on point 0).
  if (!strips_too || !anchor_body) return;
  const Vec2 origin = anchor->pos();
  // The count needs no clipping to the line's length, since segment_present refuses indices past
  // the end: with three points, segments 0 and 1 pass and 2 is skipped.
  for (int i = 0; i < how.strips; ++i) {
    if (!line.segment_present(i)) continue;
    // With the anchor at (100, 200), a point recorded at (130, 240) becomes (30, 40).
    bind_strip(world, anchor_body, line.points[static_cast<size_t>(i)].at - origin,
               line.points[static_cast<size_t>(i) + 1].at - origin, how.material, &line.pair_angle);
  }
}

// --- Go ------------------------------------------------------------------------------------

void GoButton::on_create() {
  one_time_only = 0;
  game().state<DrawnLine>().fixture_done = false;
}

void GoButton::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  click_sound(game());
  // Held even when nothing gets built, so that the recorder's sample() does not take this press
  // for drawing.
  game().input().hold_on_control();
  if (one_time_only == 0 && !game().state<DrawnLine>().disable_phy_fixture) build_line_body(game(), {}, &one_time_only);
}

// --- Reset ---------------------------------------------------------------------------------

void ResetButton::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  DrawnLine& line = game().state<DrawnLine>();
  click_sound(game());
  game().input().hold_on_control();
  auto* go = game().first_as<GoButton>(kGoButtonKind);
  // The flag is 1 after a build, and also after LineRecorder::disable_line sets it, so a line that
  // was given up can be reset too.
  if (!go || go->one_time_only != 1) return;  // a line still being drawn cannot be reset
  // Searched by kind rather than through line.points, because rejected points have left that list
  // while their red bodies remain in the room.
  for (const char* kind : {kLineAnchorKind, kLinePointKind, kPointerMarkerKind})
    for (Entity* e : game().all(kind)) e->destroy();
  if (Entity* rec = game().find(line.recorder)) rec->destroy();
  line.disable_draw = true;
  set_timer(0, 1);
}

void ResetButton::on_timer(int timer) {
  if (timer != 0) return;
  DrawnLine& line = game().state<DrawnLine>();
  if (auto* go = game().first_as<GoButton>(kGoButtonKind)) go->one_time_only = 0;
  line.disable_draw = false;
  // The new recorder's on_create does not clear this flag, and while it is set sample() adds no
  // points.
  line.fixture_done = false;
  start_line_recorder(game());
}

// --- Start ---------------------------------------------------------------------------------

void StartButton::on_create() {
  one_time_only = 0;
  game().state<DrawnLine>().fixture_done = false;
}

void StartButton::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  if (one_time_only != 0 || game().state<DrawnLine>().disable_phy_fixture) return;
  // On a line of 150 points this welds points 0 to 98 and builds the strips of segments 0 to 99,
  // which end at point 100.
  const LineBuild light{.material = kLightStripMaterial, .welded_points = 99, .strips = 100, .breaks_walls = false};
  build_line_body(game(), light, &one_time_only);
}

}  // namespace dp
