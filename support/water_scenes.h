// Small worlds of water that show whether the liquid behaves like water: a tray that levels,
// a U-tube whose two sides agree, a column that keeps its volume, a ramp that runs dry, boxes
// that float or sink, a stirred and a rocked closed box that must not leak, particles thrown at
// corners, a dam released from its gate, a poured stream and a bobbing box.
//
// Each scene is a Box2D world with the main levels' liquid (radius 8, gravity scale 0.5,
// density 2, damping 1), stepped at 60 steps a second. The tests assert on the figures a scene
// measures; tools/particle_clip runs a scene by name and writes its frames and figures, so a
// designer can look at the water.
#pragma once
#include <box2d/box2d.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/particles/particle_system.h"
#include "platform/units.h"

namespace dp::support {

inline constexpr float kDt = 1.f / 60.f;
inline constexpr float kRestArea = 256.f;  // px^2 a settled particle of radius 8 takes

inline b2Vec2 m(float x_px, float y_px) { return b2Vec2(px_to_m(x_px), px_to_m(y_px)); }

// The main levels' liquid settings.
particles::Settings level_settings();

class WaterScene {
 public:
  WaterScene();
  virtual ~WaterScene() = default;

  // One frame: the scene's own driving (gates, paddles, pouring), then the Box2D step and the
  // particle step, as the game steps them.
  void step(int frames = 1);
  int frame() const { return frame_; }

  // Figures measured now, by name (px, px/s, counts, fractions).
  virtual std::map<std::string, double> figures() const { return {}; }
  // Frames worth looking at and how long the scene runs by default.
  virtual std::vector<int> picture_frames() const { return {1, 60, 300, 600, 1200}; }

  b2World world{b2Vec2(0, kGravity)};
  b2Body* ground = nullptr;
  particles::ParticleSystem ps{world};
  std::vector<particles::ParticleHandle> water;

  // --- Building blocks, all in room px. ---
  // An axis-aligned box fixture [x0, x1] x [y0, y1] on the body (in room coordinates).
  b2Fixture* box(b2Body* body, float x0, float y0, float x1, float y1, float density = 0,
                 float friction = 0.5f);
  // A 4 px strip on the upper side of the segment a -> b, as the drawn line is built.
  b2Fixture* strip(b2Body* body, b2Vec2 a, b2Vec2 b, float density = 0, float friction = 0.5f);
  // An open tank: floor at y = bottom, walls at x = left and x = right, 4 px thick, outside the
  // inner space [left, right] x [top, bottom].
  void tank(b2Body* body, float left, float right, float top, float bottom);
  b2Body* make_body(b2BodyType type, float x, float y, float angle = 0);
  // Water on the square rest lattice (one particle per 16 x 16 px), filling [x0, x1] x [y0, y1]
  // from its bottom row up; count particles at most (all that fit when count < 0).
  void block(float x0, float y0, float x1, float y1, int count = -1);
  // The levels' row fill of an open tank: rows 8 px apart from y_start while y < y_end,
  // particles 16 px apart from left + 16 to right - 16.
  void row_fill(float left, float right, float y_start, float y_end);

  // --- Measurements. ---
  // Particles whose centre lies in [x0, x1] x [y0, y1].
  int count_in(float x0, float y0, float x1, float y1) const;
  // The height (px) of the water standing in [x0, x1] above the floor at y = floor, from its
  // volume: particles in the strip times the rest area over the width.
  float column_height(float x0, float x1, float floor, float top = -1e9f) const;
  float mean_speed() const;
  float max_speed() const;
  double kinetic_energy() const;  // sum of v^2 / 2 per particle (px^2/s^2)
  bool any_nan() const;

 protected:
  virtual void drive() {}
  int frame_ = 0;
};

// --- The scenes. ---

// A 600 px tray with water placed at its left end.
struct TrayScene : WaterScene {
  static constexpr float kLeft = 340, kRight = 940, kFloor = 700;
  TrayScene();
  // Highest minus lowest height of the water over the tray's three thirds (px).
  float unevenness() const;
  std::map<std::string, double> figures() const override;
  std::vector<int> picture_frames() const override { return {1, 60, 180, 600, 1200}; }
};

// Two 60 px tubes joined at the bottom, filled on the left side only: by the rest lattice, or
// by the row fill (its places moved by fill_shift px, to try other packings) and then settled
// as a basin level settles its water.
struct UTubeScene : WaterScene {
  static constexpr float kLeftTube = 400, kRightTube = 560, kTubeWidth = 60;
  static constexpr float kChannelTop = 600, kFloor = 660;
  explicit UTubeScene(bool by_row_fill, Vec2 fill_shift = {0, 0});
  float level(float tube_left) const;  // y of the surface in the tube (px, from its volume)
  std::map<std::string, double> figures() const override;
};

// Water standing 480 px deep in a 160 px wide tank, as placed on the rest lattice.
struct ColumnScene : WaterScene {
  static constexpr float kLeft = 560, kRight = 720, kFloor = 720;
  ColumnScene();
  float height() const;               // of the water, from its top particles (px)
  float predicted_height() const;     // count times rest area over width
  float area_per_particle(float y0, float y1) const;
  std::map<std::string, double> figures() const override;
};

// Water on a 30 degree ramp that ends over a basin.
struct RampScene : WaterScene {
  RampScene();
  int on_ramp() const;           // particles within two diameters of the ramp, above the basin
  float ramp_length() const { return kLength; }
  std::map<std::string, double> figures() const override;
  static constexpr float kLength = 500;
};

// A 128 x 32 box of the given density (water: 2) dropped onto a pool.
struct FloatScene : WaterScene {
  explicit FloatScene(float density, float drop_height = 40);
  float submerged_fraction() const;  // share of the box's area under the water's surface
  float surface() const;             // y of the surface away from the box
  std::map<std::string, double> figures() const override;
  b2Body* body = nullptr;
  static constexpr float kLeft = 240, kRight = 1040, kFloor = 700;
};

// A closed box of 4 px static walls, 3000 particles, stirred by a kinematic paddle (rocked:
// the whole box turned to and fro by 25 degrees instead).
struct ClosedBoxScene : WaterScene {
  static constexpr float kLeft = 140, kRight = 1140, kTop = 20, kBottom = 740;
  explicit ClosedBoxScene(bool rocked);
  int outside() const;  // particles outside the box's inside (in the box's own frame)
  std::map<std::string, double> figures() const override;
  bool rocked;
  b2Body* box_body = nullptr;
  b2Body* paddle = nullptr;
 protected:
  void drive() override;
};

// Single particles thrown from the middle of a closed box at its corners and at the joints
// between the fixtures it is built of.
struct ThrowScene : WaterScene {
  ThrowScene();
  // Throws a particle at `speed` px/s towards (tx, ty), runs `frames` and says whether it left.
  bool escapes(float tx, float ty, float speed, int frames = 40);
  // Every throw of the table: corners and joints, speeds 500 to 4000 px/s. Returns the escapes.
  int throw_all(int* throws = nullptr);
  std::map<std::string, double> figures() const override;
  int last_escapes = 0, last_throws = 0;
  static constexpr float kLeft = 340, kRight = 940, kTop = 184, kBottom = 584;
};

// A basin filled by the levels' row fill (twice as dense as water at rest), settled as a basin
// level settles it before play.
struct FillScene : WaterScene {
  static constexpr float kLeft = 400, kRight = 880, kFloor = 700;
  FillScene();
  int settle_steps = 0;
  double settle_ms = 0;
  float settled_height = 0;  // right after settling
  float height() const;      // now
  std::map<std::string, double> figures() const override;
};

// A 200 px column of water behind a gate that opens at frame 1, running out along a floor.
struct DamScene : WaterScene {
  static constexpr float kLeft = 100, kFloor = 700, kGate = 260;
  DamScene();
  float front() const;  // x of the furthest particle on the floor
  std::map<std::string, double> figures() const override;
  std::vector<int> picture_frames() const override { return {1, 20, 40, 60, 120, 600}; }
 protected:
  void drive() override;
  b2Body* gate = nullptr;
};

// A stream poured from above into a tray.
struct PourScene : WaterScene {
  PourScene();
  std::map<std::string, double> figures() const override;
 protected:
  void drive() override;
};

// A light box dropped into a pool from high up: it plunges, bobs and floats.
struct BobScene : FloatScene {
  BobScene() : FloatScene(1.f, 200.f) {}
  std::vector<int> picture_frames() const override { return {1, 30, 60, 90, 180, 600}; }
};

// A light ball (radius 16, density 0.2, restitution 0.6: the props' light ball) dropped from
// 300 px above the float scene's water. It plunges, comes up and bobs; it must never climb
// higher than it was dropped from.
struct DropScene : WaterScene {
  DropScene();
  std::map<std::string, double> figures() const override;
  std::vector<int> picture_frames() const override { return {1, 40, 50, 60, 80, 120, 300}; }
  b2Body* ball = nullptr;
  static constexpr float kSurface = FloatScene::kFloor - 240, kDropY = kSurface - 300;
  float deepest = 0;         // lowest y the ball reached
  float highest_after = 1e9f;  // highest (smallest y) after it first touched the water
 protected:
  void drive() override;
};

// The scenes by name, in the order tools list them.
std::vector<std::string> scene_names();
// nullptr for an unknown name.
std::unique_ptr<WaterScene> make_scene(const std::string& name);

}  // namespace dp::support
