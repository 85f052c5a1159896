// What the demonstration scenes share: one controller entity that sets up the liquid, binds
// its vessel's glass, releases particles one at a time from a fixed point, measures where the
// water stands every frame and prints its measurements at the top left.
//
// The feed: one white particle at the feed point with the feed velocity, the first one frame
// after the controller's creation, then one every `every` frames while the count is at most the
// maximum, so maximum + 1 particles in all.
//
// The measuring runs in the rules phase of each frame, once every body has moved, over the
// same particles the per-particle render draws; the draw only prints what was measured, so a
// scene plays the same whether or not its views are drawn.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "demos/vessel_chains.h"
#include "liquid/liquid_renderer.h"
#include "liquid/particle_list.h"
#include "liquid/particle_settings.h"
#include "platform/entity.h"

namespace dp {

struct DropFeed {
  Vec2 at;
  Vec2 velocity;
  int every = 1;    // frames between two particles
  int maximum = 0;  // the feed goes on while iCnt is at most this
};

// The top of a set of particles (y grows downward): starts at the y of particle 0 of the list
// and is lowered to the y of every particle of the set that lies higher.
class Level {
 public:
  void start(float y0) { y_ = y0; }
  void see(float y) {
    if (y < y_) y_ = y;
  }
  float y() const { return y_; }

 private:
  float y_ = 0;
};

inline constexpr int kFeedTimer = 0;
// Where the read-outs go: room positions, the top-left corner of each number.
inline constexpr float kReadoutX = 32;

class DropFedScene : public Entity {
 public:
  void on_timer(int timer) override;
  void on_rules() override;
  void on_draw(int view) override;
  void report_state(nlohmann::json& state) const override;

  int iCnt() const { return list.iCnt(); }
  bool feed_done() const { return list.iCnt() > feed_.maximum; }
  const LiquidRenderer& renderer() const { return *renderer_; }
  const DropFeed& feed() const { return feed_; }

  ParticleList list;  // pid, iCnt, color_id

 protected:
  // Canvases and particle settings of the controller kind (with the room's departures), the
  // vessel's glass, then the feed timer. The scene arms its own timers after this.
  void set_up(const char* controller_kind, const char* vessel_kind, const std::vector<Chain>& chains,
              const DropFeed& feed);
  // One frame's measuring: begin() with particle 0, then every particle of the list in order.
  virtual void begin_measure(const ParticleReadBack& first) = 0;
  virtual void measure(int index, const ParticleReadBack& p) = 0;
  // The read-outs, on the screen after the liquid.
  virtual void draw_readouts() = 0;
  // Extra values for the --state report.
  virtual void report_values(nlohmann::json& /*values*/) const {}

  // A number (default number format) or text at a room position, with a halo that keeps it
  // legible on light and dark backgrounds alike.
  void print(float x, float y, double value, Rgb colour) const;
  void print_text(float x, float y, const std::string& text, Rgb colour) const;

  LiquidSettings settings_;

 private:
  std::unique_ptr<LiquidRenderer> renderer_;
  DropFeed feed_;
};

}  // namespace dp
