#include "drawing/line_recorder.h"

#include <algorithm>
#include <cmath>

#include "drawing/line_builder.h"
#include "drawing/line_points.h"
#include "drawing/magnifier.h"
#include "platform/audio.h"
#include "platform/game.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {

constexpr Rgb kLineYellow = colors::yellow;
constexpr Rgb kLiveRed = colors::red;
constexpr float kDrawnLineWidth = 2.f;
constexpr float kLiveLineWidth = 4.f;

}  // namespace

LineRecorder* start_line_recorder(Game& game) {
  auto* r = game.create_as<LineRecorder>("any_fixture_cntrl", 70, 70);
  game.globals().fixture_100 = r ? r->id() : kNoEntity;
  return r;
}

void LineStarter::on_create() { start_line_recorder(game()); }

void LineRecorder::on_create() {
  Globals& g = game().globals();
  one_time_sound = false;
  Entity* t = game().create("target", 0, 0);
  itarget = t ? t->id() : kNoEntity;
  g.enable_draw_line = 0;
  set_timer(0, kSampleEveryFrames);
  g.control_button_pressed = 0;
  g.disable_draw = 0;
  bands = bands_for_room(game().room_name());
  crossing.fill(kNoEntity);
  g.disable_phy_fixture = 0;
  g.max_cnt = 0;
  g.inst_id.fill(0);
  g.pair_angle = 0;
  next = 0;
  point_x.fill(0);
  point_y.fill(0);
}

bool LineRecorder::point_present(int k) const { return LinePointArrays{point_x, point_y}.present(k); }

// The timer runs from creation, not from the press: a press samples at once, and the next
// sample comes at the next firing, however soon.
void LineRecorder::on_timer(int timer) {
  if (timer != 0) return;
  set_timer(0, kSampleEveryFrames);
  if (game().globals().enable_draw_line == 1) sample();
}

void LineRecorder::on_global_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  Globals& g = game().globals();
  if (g.enable_draw_line == 0 && game().pointer(0).y < kDrawStartLimit) {
    g.enable_draw_line = 1;
    sample();
  }
}

void LineRecorder::on_global_release(MouseButton b) {
  if (b == MouseButton::Left) game().globals().enable_draw_line = 0;
}

void LineRecorder::sample() {
  Globals& g = game().globals();
  g.enable_draw_line = 1;
  if (g.control_button_pressed == 1) return;
  const Vec2 p = game().pointer(0);
  if (auto outlines = band_outlines_for_room(game().room_name())) {
    const Content& c = game().content();
    bands = bands_from_outlines(c.path(outlines->a), c.path(outlines->b), c.path(outlines->c),
                                c.path(outlines->d), p.x);
  }
  if (g.fixture_done != 0 || g.disable_phy_fixture != 0) return;
  if (bands.contains(p.y)) {
    if (next == 0) {
      point_x[0] = p.x;
      point_y[0] = p.y;
      next = 1;
      Entity* body = game().create("phy_point", p.x, p.y);
      if (body) body->set_physics(false);
      g.inst_id[1] = body ? body->id() : 0;
      game().create("point", p.x, p.y);
    } else if (next < kMaxLinePoints) {
      const Vec2 last = point(next - 1);
      const float dx = p.x - last.x, dy = p.y - last.y;
      if (std::sqrt(dx * dx + dy * dy) > kMinPointSpacing) {
        point_x[static_cast<size_t>(next)] = p.x;
        point_y[static_cast<size_t>(next)] = p.y;
        ++next;
        Entity* body = game().create("phy_point", p.x, p.y);
        if (body) body->set_physics(false);
        g.inst_id[static_cast<size_t>(next)] = body ? body->id() : 0;
      }
    }
  }
  g.max_cnt = next;
}

void LineRecorder::take_back_newest_point() {
  Globals& g = game().globals();
  const size_t newest = static_cast<size_t>(next - 1);
  point_x[newest] = 0;
  point_y[newest] = 0;
  // The body stays where it is, inert and red, as a mark of the forbidden place until reset.
  if (auto* body = game().find_as<LinePoint>(g.inst_id[static_cast<size_t>(next)]))
    body->mark_rejected();
  g.inst_id[static_cast<size_t>(next)] = 0;
  --next;
  g.max_cnt = next;
}

void LineRecorder::disable_line() {
  Globals& g = game().globals();
  g.disable_phy_fixture = 1;
  if (auto* go = game().first_as<GoButton>("phy_fixture_create")) go->one_time_only = 1;
  for (Entity* e : game().all("phy_point"))
    if (auto* p = dynamic_cast<LinePoint*>(e)) p->mark_rejected();
}

// A new segment that crosses an uncrossable entity is taken back at once; an older one that
// something has come to cross disables the whole line.
void LineRecorder::check_crossings() {
  const CrossingCheck check(game());
  if (check.candidate_count() == 0) {
    crossing.fill(kNoEntity);
    return;
  }
  for (int k = 0; k < kLinePointSlots - 1; ++k) {
    if (!segment_present(k)) continue;
    if (!check.test(point(k), point(k + 1), &crossing)) continue;
    if (k + 1 == game().globals().max_cnt - 1) {
      take_back_newest_point();
    } else {
      disable_line();
    }
  }
}

// The frame's bookkeeping, once per frame after every body has moved and before anything is
// drawn: the disable sound, the magnifier, the pointer marker and the crossing test.
void LineRecorder::on_end_step() {
  Globals& g = game().globals();
  if (g.disable_phy_fixture == 1 && !one_time_sound) {
    game().audio().play("sound_booze");  // heard even with the sound switched off
    one_time_sound = true;
  }
  steer_magnifier(game());
  const Vec2 p = game().pointer(0);
  if (g.enable_draw_line == 1 && p.y < kDrawStartLimit) {
    if (Entity* t = game().find(itarget)) t->move_to(p);
  }
  if (g.disable_draw == 0 && g.fixture_done == 0) check_crossings();
}

void LineRecorder::draw_line_segments() const {
  const Globals& g = game().globals();
  Renderer& r = game().render();
  if (g.fixture_done == 0) {
    if (g.disable_phy_fixture != 0) return;
    for (int k = 0; k < kLinePointSlots - 1; ++k) {
      if (!segment_present(k)) continue;
      r.draw_line(point_x[static_cast<size_t>(k)], point_y[static_cast<size_t>(k)],
                  point_x[static_cast<size_t>(k) + 1], point_y[static_cast<size_t>(k) + 1],
                  kDrawnLineWidth, kLineYellow);
    }
    return;
  }
  // Live: follow the point bodies wherever the body has gone.
  for (int k = 1; k < g.max_cnt && k + 1 < kLinePointSlots; ++k) {
    const Entity* a = game().find(g.inst_id[static_cast<size_t>(k)]);
    const Entity* b = game().find(g.inst_id[static_cast<size_t>(k) + 1]);
    if (!a || !b) continue;
    r.draw_line(a->x(), a->y(), b->x(), b->y(), kLiveLineWidth, kLiveRed);
  }
}

// Dashes of 20 pixels every 40 at both edges of the first band, far enough for the widest
// rooms.
void LineRecorder::draw_band_edges() const {
  Renderer& r = game().render();
  for (float y : {bands.y_min, bands.y_max}) {
    for (int j = 0; j < 60; ++j) {
      const float x = 40.f * static_cast<float>(j);
      r.draw_line(x, y, x + 20.f, y, kDrawnLineWidth, kLineYellow);
    }
  }
}

void LineRecorder::on_draw(int view) {
  if (view != 0) return;
  if (game().globals().disable_draw != 0) return;
  draw_line_segments();
  if (room_draws_band_edges(game().room_name())) draw_band_edges();
}

}  // namespace dp
