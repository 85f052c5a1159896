// Drop emitters: liquid that arrives as a stream of single drops shot from a fixed mouth at a
// fixed velocity, a few frames apart. A geyser spouts upward, a tap pours down, a cave drips.
// The geysers and taps take their mouths, rhythm and limit from the room's "geyser"
// (liquid/geyser_room.h); the cave drips are the same everywhere.
//
// Every member stops its stream once it has released more than its limit of drops (1000): the
// drop that makes the count 1001 is the last, since the emission timer is armed again only
// while the count is at most the limit. A geyser that rests and starts again re-arms its timer
// once, so each later switch to spouting still gives one drop per geyser.
#pragma once
#include <memory>
#include <vector>

#include "liquid/geyser_room.h"
#include "liquid/liquid_count.h"
#include "liquid/liquid_renderer.h"
#include "liquid/particle_list.h"
#include "liquid/particle_settings.h"
#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kGeyserDropsKind, "gayser_drop_cntrl");
DP_KIND_NAME(kGeyserWindDropsKind, "gayser_drop_plus_wind_cntrl");
DP_KIND_NAME(kCaveDropKind, "cave_drop_cntrl");
DP_KIND_NAME(kCaveWellKind, "cave_well_cntrl");

// The timers of an emitter.
inline constexpr int kFirstGeyserTimer = 0;
inline constexpr int kSecondGeyserTimer = 1;
inline constexpr int kRhythmTimer = 2;
inline constexpr int kWindTimer = 3;

struct Mouth {
  Vec2 at;
  Vec2 velocity;
  int category = 1;
};

class DropEmitter : public Entity, public LiquidCount {
 public:
  void on_timer(int timer) override;
  void report_state(nlohmann::json& state) const override;
  int catch_count() const override { return cnt; }
  int released_count() const override { return list.iCnt(); }
  const LiquidRenderer& renderer() const { return *renderer_; }

  ParticleList list;  // pid, iCnt, color_id
  int cnt = 0;
  int max_water_drops = kMaxWaterDrops;
  int geyser_enable = 1;
  std::vector<Mouth> mouths;  // the first geyser, then the second where there is one
  int interval = 2;           // frames between drops
  int period = 0;             // rhythm period; 0: none

 protected:
  // Set-up shared by the members: canvases, then the settings record, then the first timers.
  void set_up(const char* kind, int first_drop_after);
  void emit(size_t mouth);
  // Members that do not count leave their count at 0.
  void count_now() override {}

  LiquidSettings settings_;
  std::unique_ptr<LiquidRenderer> renderer_;
};

// The geyser members: the room's mouths, rhythm and limit.
class GeyserEmitter : public DropEmitter {
 protected:
  // Takes the room's geysers; the first geyser's drops get `first_category`, the others 1.
  void apply_room(const GeyserRoom& r, int first_category);
};

// `gayser_drop_cntrl`: the geysers and taps of the main levels, counted in the catch box.
class GeyserDrops : public GeyserEmitter {
 public:
  void on_create() override;
  void on_rules() override;
  void on_draw(int view) override;

 protected:
  void count_now() override;
};

// `gayser_drop_plus_wind_cntrl`: the geysers of the rover rooms; not counted. In the rooms
// with a fan, `fan_enable` and the wind timer belong to the fan switch.
class GeyserWindDrops : public GeyserEmitter {
 public:
  void on_create() override;
  void on_draw(int view) override;
  int fan_enable = 0;
};

// `cave_drop_cntrl` and `cave_well_cntrl`: a steady drip, always on.
class CaveDrops : public DropEmitter {
 public:
  void on_create() override;
  void on_draw(int view) override;

 protected:
  CaveDrops(const char* kind, Vec2 mouth, int interval) : kind_(kind), mouth_(mouth), interval_(interval) {}

 private:
  const char* kind_;
  Vec2 mouth_;
  int interval_;
};

class CaveDrip : public CaveDrops {
 public:
  CaveDrip() : CaveDrops(kCaveDropKind, {555, 236}, 4) {}
};

class CaveWell : public CaveDrops {
 public:
  CaveWell() : CaveDrops(kCaveWellKind, {560, 250}, 3) {}
};

}  // namespace dp
