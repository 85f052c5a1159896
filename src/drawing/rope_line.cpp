/*
 * Collects presses into the game's shared drawn line and turns them into a physics body on demand.
 * RopeLine gives each accepted point a body of its own, and the first point also gets an anchor.
 * RopeBuildButton welds these onto the anchor and sets fixture_done, which stops further points
 * and switches the drawing from the stored positions to the moving bodies.
 */
#include "drawing/rope_line.h"

#include <cmath>
#include <numbers>
#include <string>

#include "drawing/drawn_line.h"
#include "drawing/line_builder.h"
#include "drawing/line_points.h"
#include "platform/game.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {

constexpr Rgb kOutlineBlue = colors::blue;
constexpr float kPointRadius = 5;
constexpr float kLiveLineWidth = 4;
constexpr const char* kReadOutFont = "smal_num";

const LineBuild kRopeBuild{.material = kLightStripMaterial, .welded_points = kRopeBuiltSegments - 1,
                           .strips = kRopeBuiltSegments, .breaks_walls = false};

}  // namespace

DrawnLine& RopeLine::line() const { return game().state<DrawnLine>(); }

void RopeLine::on_create() {
  // The points live in the game's state, not in this entity, so a new rope must empty them itself.
  // The build button resets fixture_done.
  line().points.clear();
  line().pair_angle = 0;
}

Vec2 RopeLine::point(int k) const {
  const DrawnLine& l = line();
  // With three points, point(2) is the last one and point(3) is (0, 0), which lets draw_points run
  // to a fixed count.
  return k >= 0 && k < l.point_count() ? l.points[static_cast<size_t>(k)].at : Vec2{};
}

// The press's own position: a tap on a touch screen moves the pointer in the same event, so
// the position of the last drawing pass would be the previous tap's.
void RopeLine::on_global_press(MouseButton b) {
  if (b != MouseButton::Left || line().fixture_done) return;
  add_point(game().pointer(0));
}

void RopeLine::add_point(Vec2 p) {
  DrawnLine& l = line();
  if (p.y <= kRopePointTopLimit) return;
  if (!l.points.empty()) {
    if (l.point_count() >= kRopeMaxPoints) return;
    const Vec2 last = l.points.back().at;
    // The limit itself is refused: from (100, 200) to (106, 208) is exactly 10 px and adds
    // nothing. The first point has no predecessor and skips this test.
    if (std::hypot(p.x - last.x, p.y - last.y) <= kRopePointSpacing) return;
  }
  Entity* body = game().create(kLinePointKind, p.x, p.y);
  // The point is kept even when no body could be created; draw_live_line then leaves out the
  // segments that touch it.
  l.points.push_back({p, body ? body->id() : kNoEntity});
  // Tested after the push, so only the first point of a line makes an anchor.
  if (l.point_count() == 1) game().create(kLineAnchorKind, p.x, p.y);
}

void RopeLine::draw_read_outs() const {
  Game& g = game();
  Renderer& r = g.render();
  const Font* font = g.font(kReadOutFont);
  const double degrees = line().pair_angle * 180.0 / std::numbers::pi;
  r.draw_text(font, 132, 32, "angle = " + Renderer::format_number(degrees), colors::red);
  r.draw_text(font, 32, 72, "FPS = " + Renderer::format_number(g.room().fps), colors::red);
  r.draw_text(font, 32, 32, "x = " + Renderer::format_number(last_pointer.x), colors::red);
  r.draw_text(font, 32, 52, "y = " + Renderer::format_number(last_pointer.y), colors::yellow);
}

// Points 0 to 99 as dots (one not yet drawn sits at the origin) and the segments up to point
// 100.
void RopeLine::draw_points() const {
  Renderer& r = game().render();
  const DrawnLine& l = line();
  for (int k = 0; k < kRopeBuiltSegments; ++k) r.fill_circle(point(k).x, point(k).y, kPointRadius, colors::yellow);
  for (int k = 0; k < kRopeBuiltSegments; ++k) {
    // Without this test the segment after the last point would run to the origin, because point()
    // answers (0, 0) there.
    if (!l.segment_present(k)) continue;
    r.draw_line(point(k).x, point(k).y, point(k + 1).x, point(k + 1).y, 1, colors::yellow);
  }
}

// The live body, followed through its point bodies.
void RopeLine::draw_live_line() const {
  const DrawnLine& l = line();
  Renderer& r = game().render();
  // Starts at 1 because each step joins point k to the one before it; fewer than two points draw
  // nothing.
  for (int k = 1; k < l.point_count(); ++k) {
    const Entity* a = game().find(l.points[static_cast<size_t>(k) - 1].body);
    const Entity* b = game().find(l.points[static_cast<size_t>(k)].body);
    if (a && b) r.draw_line(a->x(), a->y(), b->x(), b->y(), kLiveLineWidth, colors::red);
  }
}

void RopeLine::on_draw(int view) {
  game().physics().debug_draw(game().render(), kOutlineBlue);
  // Stored before the read-outs, which print it.
  last_pointer = game().pointer(view);
  draw_read_outs();
  if (!line().fixture_done) {
    draw_points();
  } else {
    draw_live_line();
  }
}

void RopeBuildButton::on_create() { game().state<DrawnLine>().fixture_done = false; }

void RopeBuildButton::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  Entity* anchor = game().first(kLineAnchorKind);
  // The anchor comes with the first point, so a press before that builds nothing and leaves the
  // line open for points.
  if (!anchor) return;
  anchor->set_physics(true);
  game().state<DrawnLine>().fixture_done = true;
  weld_and_build_strips(game(), anchor, game().first(kRopeLineKind) != nullptr, kRopeBuild);
}

}  // namespace dp
