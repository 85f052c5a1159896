/*
 * Turns the position of each motorised wall on its track into a percentage and draws that as a
 * bar. assign_step_bars stores an offset in every wall's step_bar and draw_travel_gauges reads it
 * back, so the assignment has to come first for the offsets to count. The automatic kinds are
 * drawn at offset 0 instead. Walls are looked up by kind on each call, so no list of them is kept
 * here between frames.
 */
#include "mechanisms/travel_gauges.h"

#include <array>
#include <cmath>

#include "mechanisms/auto_walls.h"
#include "mechanisms/control_stick.h"
#include "mechanisms/push_button_walls.h"
#include "mechanisms/track_walls.h"
#include "platform/game.h"
#include "platform/render/renderer.h"

namespace dp {

namespace {

constexpr float kStepBar = 30;
constexpr Rgb kGaugeBack = colors::yellow;
constexpr Rgb kGaugeEmpty = colors::green;
constexpr Rgb kGaugeFull = colors::blue;

// The closing underscore ends the set number: "room_Drizzlepot4_" is not found in a name that has
// "room_Drizzlepot40_".
constexpr std::array<std::string_view, 4> kShiftBarSets{"room_Drizzlepot4_", "room_Drizzlepot5_",
                                                        "room_Drizzlepot6_", "room_Drizzlepot9_"};

struct StepBars {
  const char* kind;
  float first;  // the first wall of the kind
  float rest;   // every further wall
};
// Three kShiftWallKind walls get 0, 30, 30 and three kUpDownWallKind walls get 30, 0, 0, so one
// wall of each kind lands on two separate rows.
constexpr std::array<StepBars, 6> kStepBars{{
    {kRightLeftWallKind, 0, kStepBar},
    {kUpDownPushWallKind, 0, kStepBar},
    {kShiftWallKind, 0, kStepBar},
    {kUpDownWallKind, kStepBar, 0},
    {kStickUpDownWallKind, 0, kStepBar},
    {kStickShiftWallKind, kStepBar, 0},
}};

// The share of a track travelled, 0 at its low end and 100 at its high end.
float travelled(float t, float limit) { return std::abs((t + limit) / (2 * limit)) * 100; }

void draw_bar(Renderer& r, float x1, float y1, float x2, float y2, float value, int from) {
  r.draw_gauge(x1, y1, x2, y2, value, kGaugeBack, kGaugeEmpty, kGaugeFull, from, true, true);
}

// The horizontal gauge of the bar's row, 30 px lower for a wall with step_bar 30.
void draw_row_gauge(Renderer& r, float step_bar, float value) {
  // Bars are 20 px thick, so a step of 30 leaves a 10 px gap: 700 to 720, then 730 to 750.
  draw_bar(r, 330, 700 + step_bar, 700, 720 + step_bar, value, kGaugeFromLeft);
}

// The upright gauge at the left edge, 30 px further right for a wall with step_bar 30.
void draw_side_gauge(Renderer& r, float step_bar, float value) {
  draw_bar(r, 20 + step_bar, 200, 40 + step_bar, 400, value, kGaugeFromBottom);
}

// An entity of the kind that is not a TrackWall is skipped, so fn gets a valid reference.
template <class Fn>
void each_track_wall(Game& g, const char* kind, Fn&& fn) {
  for (Entity* e : g.all(kind))
    if (auto* w = dynamic_cast<TrackWall*>(e)) fn(*w);
}

}  // namespace

bool shift_bar_shown(std::string_view room_name) {
  for (std::string_view set : kShiftBarSets)
    if (room_name.find(set) != std::string_view::npos) return true;
  return false;
}

EntityId create_direction_lamp(Game& game) {
  if (game.count(kShiftAutoKind) + game.count(kUpDownAutoKind) + game.count(kShiftUpDownAutoKind) == 0)
    return kNoEntity;
  Entity* lamp = game.create(kDirectionLampKind, kDirectionLampAt.x, kDirectionLampAt.y);
  return lamp ? lamp->id() : kNoEntity;
}

void assign_step_bars(Game& game) {
  for (const StepBars& s : kStepBars) {
    // Starts afresh for each kind, so every kind present has its own first wall.
    bool first = true;
    each_track_wall(game, s.kind, [&](TrackWall& w) {
      w.step_bar = first ? s.first : s.rest;
      first = false;
    });
  }
}

void draw_travel_gauges(Game& game) {
  Renderer& r = game.render();
  // With this limit a translation of -160 gives 0, 0 gives 50 and 160 gives 100.
  constexpr float kLimit = 160;
  for (const char* kind : {kStickShiftWallKind, kStickUpDownWallKind, kShiftWallKind, kUpDownWallKind})
    each_track_wall(game, kind, [&](TrackWall& w) { draw_row_gauge(r, w.step_bar, travelled(w.translation(), kLimit)); });
  for (const char* kind : {kUpDownAutoKind, kShiftAutoKind})
    each_track_wall(game, kind, [&](TrackWall& w) { draw_row_gauge(r, 0, travelled(w.translation(), kLimit)); });
  // This share is measured from the centre, not from the low end: a gauge_translation of 80 or -80
  // gives 50, and 0 gives an empty bar.
  for (Entity* e : game.all(kShiftUpDownAutoKind))
    if (auto* w = dynamic_cast<LoopAutoWall*>(e)) draw_row_gauge(r, 0, std::abs(w->gauge_translation() / kLimit) * 100);
  // The side gauges have longer tracks: at limit 300 a translation of 150 gives 75.
  each_track_wall(game, kRightLeftWallKind, [&](TrackWall& w) { draw_side_gauge(r, w.step_bar, travelled(w.translation(), 300)); });
  each_track_wall(game, kUpDownPushWallKind, [&](TrackWall& w) { draw_side_gauge(r, w.step_bar, travelled(w.translation(), 200)); });
}

}  // namespace dp
