#include "drawing/rope_line.h"

#include <cmath>
#include <numbers>
#include <string>

#include "drawing/line_builder.h"
#include "platform/game.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {

constexpr Rgb kOutlineBlue = colors::blue;
constexpr float kPointRadius = 5;
constexpr float kLiveLineWidth = 4;
constexpr const char* kReadOutFont = "smal_num";

const LineBuild kRopeBuild{.material = kLightStripMaterial, .last_index = kRopeBuiltSegments - 1,
                           .breaks_walls = false};

}  // namespace

void RopeLine::on_create() {
  Globals& g = game().globals();
  g.max_cnt = 0;
  std::fill(g.inst_id.begin(), g.inst_id.begin() + kRopeBuiltSegments, 0);
  g.pair_angle = 0;
  next = 0;
  point_x.fill(0);
  point_y.fill(0);
}

bool RopeLine::point_present(int k) const { return LinePointArrays{point_x, point_y}.present(k); }

// The press's own position: a tap on a touch screen moves the pointer in the same event, so
// the position of the last drawing pass would be the previous tap's.
void RopeLine::on_global_press(MouseButton b) {
  if (b != MouseButton::Left || game().globals().fixture_done != 0) return;
  add_point(game().pointer(0));
}

void RopeLine::add_point(Vec2 p) {
  Globals& g = game().globals();
  if (p.y > kRopePointTopLimit) {
    if (next == 0) {
      point_x[0] = p.x;
      point_y[0] = p.y;
      next = 1;
      Entity* body = game().create("phy_point", p.x, p.y);
      g.inst_id[1] = body ? body->id() : 0;
      game().create("point", p.x, p.y);
    } else if (next < kRopeMaxPoints) {
      const Vec2 last = point(next - 1);
      if (std::hypot(p.x - last.x, p.y - last.y) > kRopePointSpacing) {
        point_x[static_cast<size_t>(next)] = p.x;
        point_y[static_cast<size_t>(next)] = p.y;
        ++next;
        Entity* body = game().create("phy_point", p.x, p.y);
        g.inst_id[static_cast<size_t>(next)] = body ? body->id() : 0;
      }
    }
  }
  g.max_cnt = next;
}

void RopeLine::draw_read_outs() const {
  Game& g = game();
  Renderer& r = g.render();
  const Font* font = g.font(kReadOutFont);
  const double degrees = g.globals().pair_angle * 180.0 / std::numbers::pi;
  r.draw_text(font, 132, 32, "angle = " + Renderer::format_number(degrees), colors::red);
  r.draw_text(font, 32, 72, "FPS = " + Renderer::format_number(g.room().fps), colors::red);
  r.draw_text(font, 32, 32, "x = " + Renderer::format_number(last_pointer.x), colors::red);
  r.draw_text(font, 32, 52, "y = " + Renderer::format_number(last_pointer.y), colors::yellow);
}

// Points 0 to 99 as dots (an empty entry sits at the origin) and the segments up to point 100.
void RopeLine::draw_points() const {
  Renderer& r = game().render();
  for (int k = 0; k < kRopeBuiltSegments; ++k) r.fill_circle(point(k).x, point(k).y, kPointRadius, colors::yellow);
  for (int k = 0; k < kRopeBuiltSegments; ++k) {
    if (!point_present(k) || !point_present(k + 1)) continue;
    r.draw_line(point(k).x, point(k).y, point(k + 1).x, point(k + 1).y, 1, colors::yellow);
  }
}

// The live body, followed through its point bodies.
void RopeLine::draw_live_line() const {
  const Globals& g = game().globals();
  Renderer& r = game().render();
  for (int k = 1; k < g.max_cnt && k + 1 < kLinePointSlots; ++k) {
    const Entity* a = game().find(g.inst_id[static_cast<size_t>(k)]);
    const Entity* b = game().find(g.inst_id[static_cast<size_t>(k) + 1]);
    if (a && b) r.draw_line(a->x(), a->y(), b->x(), b->y(), kLiveLineWidth, colors::red);
  }
}

void RopeLine::on_draw(int view) {
  game().physics().debug_draw(game().render(), kOutlineBlue);
  last_pointer = game().pointer(view);
  draw_read_outs();
  if (game().globals().fixture_done == 0) {
    draw_points();
  } else {
    draw_live_line();
  }
}

void RopeBuildButton::on_create() { game().globals().fixture_done = 0; }

void RopeBuildButton::on_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  Entity* anchor = game().first("point");
  if (!anchor) return;
  anchor->set_physics(true);
  game().globals().fixture_done = 1;
  const auto* line = game().first_as<RopeLine>(kRopeLineKind);
  if (!line) {
    weld_and_build_strips(game(), anchor, nullptr, kRopeBuild);
    return;
  }
  const LinePointArrays points{line->point_x, line->point_y};
  weld_and_build_strips(game(), anchor, &points, kRopeBuild);
}

}  // namespace dp
