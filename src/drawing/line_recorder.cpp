#include "drawing/line_recorder.h"

#include <algorithm>
#include <cmath>

#include "drawing/line_builder.h"
#include "drawing/line_crossing.h"
#include "drawing/line_points.h"
#include "drawing/magnifier.h"
#include "platform/content_names.h"
#include "platform/audio.h"
#include "platform/game.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {

DP_SOUND_NAME(kLineDoneSound, "sound_booze");

constexpr Rgb kLineYellow = colors::yellow;
constexpr Rgb kLiveRed = colors::red;
constexpr float kDrawnLineWidth = 2.f;
constexpr float kLiveLineWidth = 4.f;
constexpr Rgb kFlashRed{255, 70, 60};

}  // namespace

LineRecorder* start_line_recorder(Game& game) {
  auto* r = game.create_as<LineRecorder>(kLineRecorderKind, 70, 70);
  game.state<DrawnLine>().recorder = r ? r->id() : kNoEntity;
  return r;
}

void LineStarter::on_create() { start_line_recorder(game()); }

DrawnLine& LineRecorder::line() const { return game().state<DrawnLine>(); }

void LineRecorder::on_create() {
  DrawnLine& l = line();
  one_time_sound = false;
  // The marker waits hidden until the player first draws: at (0, 0) it would show cut in half
  // in the corner.
  Entity* t = game().create(kPointerMarkerKind, 0, 0);
  if (t) t->visible = false;
  itarget = t ? t->id() : kNoEntity;
  l.enable_draw_line = false;
  set_timer(0, kSampleEveryFrames);
  game().input().release_control();
  l.disable_draw = false;
  room_band_ = drawing_band_of(game().room());
  bands = room_band_.fixed;
  l.disable_phy_fixture = false;
  l.pair_angle = 0;
  l.points.clear();
}


// The timer runs from creation, not from the press: a press samples at once, and the next
// sample comes at the next firing, however soon.
void LineRecorder::on_timer(int timer) {
  if (timer != 0) return;
  set_timer(0, kSampleEveryFrames);
  if (line().enable_draw_line) sample();
}

void LineRecorder::on_global_press(MouseButton b) {
  if (b != MouseButton::Left) return;
  if (!line().enable_draw_line && game().pointer(0).y < kDrawStartLimit) {
    line().enable_draw_line = true;
    sample();
  }
}

void LineRecorder::on_global_release(MouseButton b) {
  if (b == MouseButton::Left) line().enable_draw_line = false;
}

void LineRecorder::add_point(Vec2 p) {
  Entity* body = game().create(kLinePointKind, p.x, p.y);
  if (body) body->set_physics(false);
  line().points.push_back({p, body ? body->id() : kNoEntity});
}

// A press on a control (the go button, a button in the room) is not drawing: while one is
// held the samples are ignored.
void LineRecorder::sample() {
  DrawnLine& l = line();
  l.enable_draw_line = true;
  if (game().input().on_control()) return;
  const Vec2 p = game().pointer(0);
  if (room_band_.outlines) bands = bands_from_outlines(game().content(), *room_band_.outlines, p.x);
  if (l.fixture_done || l.disable_phy_fixture) return;
  if (!bands.contains(p.y)) return;
  if (l.points.empty()) {
    add_point(p);
    game().create(kLineAnchorKind, p.x, p.y);
  } else if (l.point_count() < kMaxLinePoints) {
    const Vec2 last = l.points.back().at;
    const float dx = p.x - last.x, dy = p.y - last.y;
    if (std::sqrt(dx * dx + dy * dy) > kMinPointSpacing) add_point(p);
  }
}

// The body stays where it is, inert and red, as a mark of the forbidden place until reset.
void LineRecorder::take_back_newest_point() {
  DrawnLine& l = line();
  if (auto* body = game().find_as<LinePoint>(l.points.back().body)) body->mark_rejected();
  l.points.pop_back();
}

void LineRecorder::disable_line() {
  line().disable_phy_fixture = true;
  if (auto* go = game().first_as<GoButton>(kGoButtonKind)) go->one_time_only = 1;
  for (Entity* e : game().all(kLinePointKind))
    if (auto* p = dynamic_cast<LinePoint*>(e)) p->mark_rejected();
}

// A new segment that crosses an uncrossable entity is taken back at once; an older one that
// something has come to cross disables the whole line.
void LineRecorder::check_crossings() {
  const CrossingCheck check(game());
  if (check.candidate_count() == 0) return;
  const DrawnLine& l = line();
  CrossingHits hits;
  for (int k = 0; k + 1 < l.point_count(); ++k) {
    if (!l.segment_present(k)) continue;
    if (!check.test(l.points[static_cast<size_t>(k)].at, l.points[static_cast<size_t>(k) + 1].at, &hits)) continue;
    flash(hits);
    if (k + 1 == l.point_count() - 1) {
      take_back_newest_point();
    } else {
      disable_line();
    }
  }
}

// The frame's bookkeeping, once per frame after every body has moved and before anything is
// drawn: the disable sound, the magnifier, the pointer marker and the crossing test.
void LineRecorder::on_end_step() {
  const DrawnLine& l = line();
  if (l.disable_phy_fixture && !one_time_sound) {
    game().audio().play(kLineDoneSound);  // heard even with the sound switched off
    one_time_sound = true;
  }
  steer_magnifier(game(), &bands);
  const Vec2 p = game().pointer(0);
  if (l.enable_draw_line && p.y < kDrawStartLimit) {
    if (Entity* t = game().find(itarget)) {
      t->move_to(p);
      t->visible = true;
    }
  }
  for (auto& f : flashes_) --f.second;
  std::erase_if(flashes_, [](const auto& f) { return f.second <= 0; });
  if (!l.disable_draw && !l.fixture_done) check_crossings();
}

// What the line was refused at flashes, so the player sees why (the sound alone does not say).
// A refusal again while it still flashes starts its flash over.
void LineRecorder::flash(const CrossingHits& hits) {
  for (EntityId id : hits) {
    if (id == kNoEntity) continue;
    auto it = std::find_if(flashes_.begin(), flashes_.end(), [id](const auto& f) { return f.first == id; });
    if (it != flashes_.end()) it->second = kFlashFrames;
    else flashes_.emplace_back(id, kFlashFrames);
  }
}

int LineRecorder::flash_frames_left(EntityId id) const {
  for (const auto& [e, left] : flashes_)
    if (e == id) return left;
  return 0;
}

// The crossed entity's own picture added again on top of everything, tinted red, so it glows;
// it blinks four times a second and fades out.
void LineRecorder::draw_flashes() const {
  Renderer& r = game().render();
  for (const auto& [id, left] : flashes_) {
    const Entity* e = game().find(id);
    if (!e || !e->sprite || !e->visible) continue;
    const int age = kFlashFrames - left;
    if ((age / 8) % 2 == 1) continue;
    const float strength = 0.3f + 0.5f * static_cast<float>(left) / static_cast<float>(kFlashFrames);
    r.set_blend(BlendMode::additive());
    r.draw_sprite(*e->sprite, static_cast<int>(e->frame), e->x(), e->y(), e->xscale, e->yscale, e->angle(),
                  kFlashRed, strength);
  }
  r.set_blend(BlendMode::normal());
}

void LineRecorder::on_draw_end(int view) {
  if (view == 0 && !flashes_.empty()) draw_flashes();
}

void LineRecorder::draw_line_segments() const {
  const DrawnLine& l = line();
  Renderer& r = game().render();
  if (!l.fixture_done) {
    if (l.disable_phy_fixture) return;
    for (int k = 0; k + 1 < l.point_count(); ++k) {
      if (!l.segment_present(k)) continue;
      const Vec2 a = l.points[static_cast<size_t>(k)].at, b = l.points[static_cast<size_t>(k) + 1].at;
      r.draw_line(a.x, a.y, b.x, b.y, kDrawnLineWidth, kLineYellow);
    }
    return;
  }
  // Live: follow the point bodies wherever the body has gone.
  for (int k = 1; k < l.point_count(); ++k) {
    const Entity* a = game().find(l.points[static_cast<size_t>(k) - 1].body);
    const Entity* b = game().find(l.points[static_cast<size_t>(k)].body);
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
  if (line().disable_draw) return;
  draw_line_segments();
  if (room_band_.draws_edges()) draw_band_edges();
}

}  // namespace dp
