/*
 * Builds small test worlds holding liquid and measures how the liquid behaves in them. A scene's
 * constructor adds walls to the ground body and lays out particles; step() then advances both
 * simulations, with drive() giving a scene its turn before each frame. Handles of placed particles
 * go into water, and the shared measurements read positions and speeds back through it. Derived
 * scenes turn those readings into named figures, and make_scene builds a scene from its name.
 * Coordinates are room pixels with y growing downwards, so the highest point has the smallest y;
 * Box2D's own values are in metres and are converted at the border.
 */
#include "support/water_scenes.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "support/fixture_shapes.h"

namespace dp::support {

namespace dpp = dp::particles;

particles::Settings level_settings() {
  particles::Settings s;
  // The 8 and 16 px offsets in block, row_fill and column_height, and kRestArea (16 x 16 = 256),
  // are written for this radius. Change it and they have to change too.
  s.radius = 8;
  s.max_count = 100000;
  s.gravity_scale = 0.5f;
  s.density = 2;
  s.damping = 1;
  return s;
}

// Runs before a derived scene's constructor body, so the scenes can rely on a ground body and on
// these settings being in place when they create particles.
WaterScene::WaterScene() {
  b2BodyDef bd;
  ground = world.CreateBody(&bd);
  ps.apply_settings(level_settings());
}

// drive() comes first, so a velocity it sets or a body it removes takes effect in the same frame.
// It sees frame_ before the increment: 0 on the first call, hence frame_ * kDt is the time already
// simulated.
void WaterScene::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    drive();
    world.Step(kDt, kVelocityIterations, kPositionIterations);
    ps.step(kDt);
    ++frame_;
  }
}

b2Fixture* WaterScene::box(b2Body* body, float x0, float y0, float x1, float y1, float density,
                           float friction) {
  return add_box_fixture(body, x0, y0, x1, y1, density, friction);
}

b2Fixture* WaterScene::strip(b2Body* body, b2Vec2 a, b2Vec2 b, float density, float friction) {
  return add_strip_fixture(body, a, b, density, friction);
}

void WaterScene::tank(b2Body* body, float left, float right, float top, float bottom) {
  // The floor runs 4 px past the inner space on both sides, under the walls, so the bottom corners
  // have no gap.
  box(body, left - 4, bottom, right + 4, bottom + 4);
  box(body, left - 4, top, left, bottom);
  box(body, right, top, right + 4, bottom);
}

b2Body* WaterScene::make_body(b2BodyType type, float x, float y, float angle) {
  b2BodyDef bd;
  bd.type = type;
  bd.position = m(x, y);
  bd.angle = angle;
  return world.CreateBody(&bd);
}

// Centres sit a radius inside the rectangle. The 1e-3 slack keeps the last row or column when the
// repeated additions round slightly past the limit. Example: 160 x 320 px gives 10 columns and 20
// rows, 200 particles.
void WaterScene::block(float x0, float y0, float x1, float y1, int count) {
  int made = 0;
  for (float y = y1 - 8; y >= y0 + 8 - 1e-3f; y -= 16)
    for (float x = x0 + 8; x <= x1 - 8 + 1e-3f; x += 16) {
      // The limit cuts off mid-row, so a partly filled top row is filled from the left. A count of
      // 0 places nothing.
      if (count >= 0 && made >= count) return;
      dpp::ParticleDef d;
      d.x = x;
      d.y = y;
      water.push_back(ps.create(d));
      ++made;
    }
}

// Gives a particle 16 x 8 = 128 px^2, half of kRestArea, so the water starts squeezed and pushes
// apart unless it is settled first. y_end is exclusive: 560 to 700 gives 18 rows, the last at y =
// 696.
void WaterScene::row_fill(float left, float right, float y_start, float y_end) {
  for (float y = y_start; y < y_end; y += 8)
    for (float x = left + 16; x <= right - 16; x += 16) {
      dpp::ParticleDef d;
      d.x = x;
      d.y = y;
      water.push_back(ps.create(d));
    }
}

int WaterScene::count_in(float x0, float y0, float x1, float y1) const {
  int n = 0;
  for (dpp::ParticleHandle h : water) {
    float o[4] = {0, 0, 0, 0};
    // water keeps the handles of particles that have since been destroyed, so a handle has to be
    // checked before it is read.
    if (!ps.exists(h)) continue;
    ps.read(h, dpp::kReadPosition, o);
    // Lower bounds are included and upper bounds are not, so a particle on the line between two
    // adjoining areas is counted once.
    n += o[0] >= x0 && o[0] < x1 && o[1] >= y0 && o[1] < y1;
  }
  return n;
}

// Needs x1 > x0 and, as y grows downwards, top < floor. The default top sets no practical upper
// limit. One whole particle adds 256 / width px, for example 1.28 px in a 200 px strip.
float WaterScene::column_height(float x0, float x1, float floor, float top) const {
  // Each particle counts with the share of its 16 x 16 px square that lies in the strip, so
  // a particle on an edge counts half and the figure does not jump as it moves across.
  auto share = [](float c, float lo, float hi) {
    // Clips the particle's 16 px extent to [lo, hi]. A centre 4 px inside lo leaves 12 of 16 px, a
    // share of 0.75; an extent wholly outside gives b <= a and so 0.
    const float a = std::max(c - 8.f, lo), b = std::min(c + 8.f, hi);
    return b > a ? (b - a) / 16.f : 0.f;
  };
  double n = 0;
  for (dpp::ParticleHandle h : water) {
    if (!ps.exists(h)) continue;
    float o[4];
    ps.read(h, dpp::kReadPosition, o);
    n += share(o[0], x0, x1) * share(o[1], top, floor);
  }
  return static_cast<float>(n) * kRestArea / (x1 - x0);
}

namespace {
// Hands f the array {x, y, vx, vy} for each handle that still exists. The speed, energy and
// surface measurements go through here, so they all skip destroyed particles the same way.
template <class F>
void each_velocity(const dpp::ParticleSystem& ps, const std::vector<dpp::ParticleHandle>& hs, F f) {
  for (dpp::ParticleHandle h : hs) {
    if (!ps.exists(h)) continue;
    float o[4] = {0, 0, 0, 0};
    ps.read(h, dpp::kReadPosition | dpp::kReadVelocity, o);
    f(o);
  }
}
// Mean y of the highest particle in each bin of [x0, x1] (empty bins left out).
float top_of(const dpp::ParticleSystem& ps, const std::vector<dpp::ParticleHandle>& hs, float x0,
             float x1, int bins, float y_min = -1e9f) {
  // 1e9 marks a bin as empty. Any real y is far smaller, so the first particle replaces it, and
  // the 1e8 test below tells the two apart.
  std::vector<float> top(static_cast<size_t>(bins), 1e9f);
  each_velocity(ps, hs, [&](const float* o) {
    // Written as a negated "inside" test so that a NaN coordinate fails it and returns before the
    // cast to int.
    if (!(o[0] >= x0 && o[0] < x1 && o[1] >= y_min)) return;
    // For x just below x1 the division can round up to 1, which would index one past the last bin;
    // min() keeps it in range.
    const int b = std::min(bins - 1, static_cast<int>((o[0] - x0) / (x1 - x0) * static_cast<float>(bins)));
    top[static_cast<size_t>(b)] = std::min(top[static_cast<size_t>(b)], o[1]);
  });
  double sum = 0;
  int n = 0;
  for (float t : top)
    if (t < 1e8f) {
      sum += t;
      ++n;
    }
  // With no particle in range the result is 1e9, not 0, and callers that subtract it from the
  // floor get a huge negative height.
  return n ? static_cast<float>(sum / n) : 1e9f;
}
}  // namespace

float WaterScene::mean_speed() const {
  double sum = 0;
  int n = 0;
  each_velocity(ps, water, [&](const float* o) {
    sum += std::hypot(o[2], o[3]);
    ++n;
  });
  return n ? static_cast<float>(sum / n) : 0.f;
}

float WaterScene::max_speed() const {
  float v = 0;
  each_velocity(ps, water, [&](const float* o) { v = std::max(v, std::hypot(o[2], o[3])); });
  return v;
}

double WaterScene::kinetic_energy() const {
  double e = 0;
  // Takes each particle as unit mass, so the sum compares runs with the same number of particles;
  // it is not an energy in joules.
  each_velocity(ps, water, [&](const float* o) { e += 0.5 * (o[2] * o[2] + o[3] * o[3]); });
  return e;
}

bool WaterScene::any_nan() const {
  bool bad = false;
  each_velocity(ps, water, [&](const float* o) {
    for (int k = 0; k < 4; ++k) bad |= !std::isfinite(o[k]);
  });
  return bad;
}

// --- Tray ---

TrayScene::TrayScene() {
  tank(ground, kLeft, kRight, 300, kFloor);
  // 10 columns by 20 rows, 200 particles. Spread level over the 600 px tray they stand 200 * 256 /
  // 600 = 85 px high, a good deal lower than the 320 px they start at.
  block(kLeft, kFloor - 320, kLeft + 160, kFloor);
}

float TrayScene::unevenness() const {
  // The water's height over each third of the tray, from its volume: a third holds about 70
  // particles, so one particle more or less is 1.3 px.
  float lo = 1e9f, hi = -1e9f;
  for (int b = 0; b < 3; ++b) {
    // The floor is passed 8 px lower than it is, so a particle pressed closer to the floor than
    // its radius still counts with its whole height.
    const float h = column_height(kLeft + 200.f * b, kLeft + 200.f * (b + 1), kFloor + 8);
    lo = std::min(lo, h);
    hi = std::max(hi, h);
  }
  return hi - lo;
}

std::map<std::string, double> TrayScene::figures() const {
  return {{"unevenness_px", unevenness()}, {"mean_speed", mean_speed()}};
}

// --- U-tube ---

UTubeScene::UTubeScene(bool by_row_fill, Vec2 fill_shift) {
  const float l = kLeftTube, r = kRightTube + kTubeWidth;
  box(ground, l - 4, kFloor, r + 4, kFloor + 4);
  box(ground, l - 4, 100, l, kFloor);
  box(ground, r, 100, r + 4, kFloor);
  // The solid middle between the tubes. It ends at kChannelTop, which leaves a 60 px high channel
  // as the only way across.
  box(ground, kLeftTube + kTubeWidth, 100, kRightTube, kChannelTop);
  if (by_row_fill) {
    const float sx = fill_shift.x, sy = fill_shift.y;
    // The left tube is filled down to the channel, then the channel over its full width; the right
    // tube gets nothing above it. The shift moves the columns and the first row of each part,
    // while the lower limits stay put.
    row_fill(l + sx, kLeftTube + kTubeWidth + sx, 260 + sy, kChannelTop);
    row_fill(l + sx, r + sx, kChannelTop + sy, kFloor);
    // Lets the doubly dense fill spread out before the first frame. settle() is called on the
    // particle system directly, so frame_ stays at 0.
    ps.settle(900);
  } else {
    // Already at rest spacing, so no settling: 3 columns of 31 rows stand in the left tube and the
    // levelling happens in the stepped frames.
    block(l, 150, kLeftTube + kTubeWidth, kFloor);
  }
}

float UTubeScene::level(float tube_left) const {
  // Measured from a line 40 px up the tube, clear of the corner where the tube meets the
  // channel.
  const float ref = kChannelTop - 40;
  // Water standing below the reference line adds no height, so the result never drops below the
  // tube than y = 560 however low the water is.
  return ref - column_height(tube_left, tube_left + kTubeWidth, ref, 0);
}

std::map<std::string, double> UTubeScene::figures() const {
  const float a = level(kLeftTube), b = level(kRightTube);
  return {{"left_level", a}, {"right_level", b}, {"difference_px", std::fabs(a - b)},
          {"mean_speed", mean_speed()}};
}

// --- Column ---

ColumnScene::ColumnScene() {
  tank(ground, kLeft, kRight, 100, kFloor);
  // The 520 px rectangle has room for 32 rows; the limit of 300 stops after 30 rows of 10, 480 px
  // of water, which is also what predicted_height() gives: 300 * 256 / 160.
  block(kLeft, kFloor - 520, kRight, kFloor, 300);
}

float ColumnScene::height() const {
  // Its top: the highest particle of each of the six middle 16 px strips, plus a radius.
  return kFloor - top_of(ps, water, kLeft + 32, kRight - 32, 6) + 8;
}

float ColumnScene::predicted_height() const {
  return static_cast<float>(ps.count()) * kRestArea / (kRight - kLeft);
}

// Smaller means more tightly packed. At rest an 80 px slice of the 160 px tank holds 50 particles,
// 12800 / 50 = 256 px^2. An empty slice returns 0.
float ColumnScene::area_per_particle(float y0, float y1) const {
  const int n = count_in(kLeft, y0, kRight, y1);
  return n ? (kRight - kLeft) * (y1 - y0) / static_cast<float>(n) : 0.f;
}

std::map<std::string, double> ColumnScene::figures() const {
  const float top = kFloor - height();
  const float bottom_area = area_per_particle(kFloor - 80, kFloor);
  // Starts 16 px below the surface so that a ragged top row does not thin out the count.
  // bottom_over_top is then near 1 for evenly packed water and falls below 1 when the bottom is
  // compressed.
  const float top_area = area_per_particle(top + 16, top + 96);
  return {{"height_px", height()},
          {"predicted_px", predicted_height()},
          {"height_ratio", height() / predicted_height()},
          {"bottom_area_px2", bottom_area},
          {"top_area_px2", top_area},
          {"bottom_over_top", bottom_area / top_area},
          {"mean_speed", mean_speed()}};
}

// --- Ramp ---

namespace {
constexpr float kRampX = 200, kRampY = 250, kRampCos = 0.8660254f, kRampSin = 0.5f;
constexpr float kBasinLeft = 600;
}  // namespace

RampScene::RampScene() {
  // The lower end lies at x = 200 + 500 * 0.866 = 633, 33 px past the basin's left wall, so water
  // leaving the ramp drops inside.
  strip(ground, {kRampX, kRampY}, {kRampX + kLength * kRampCos, kRampY + kLength * kRampSin});
  tank(ground, kBasinLeft, 1000, 540, 700);
  // 80 particles whose lowest edge, y = 224, is above the top of the ramp at y = 250, so they fall
  // onto it.
  block(220, 96, 380, 224);
}

int RampScene::on_ramp() const {
  int n = 0;
  for (dpp::ParticleHandle h : water) {
    if (!ps.exists(h)) continue;
    float o[4];
    ps.read(h, dpp::kReadPosition, o);
    // Stops a radius short of the basin's wall, so water in the basin is not taken for water on
    // the ramp.
    if (o[0] >= kBasinLeft - 8) continue;
    // Distance above the ramp's line and position along it.
    const float rx = o[0] - kRampX, ry = o[1] - kRampY;
    // Projects the offset onto the ramp's direction and its normal. At (300, 290) the offset is
    // (100, 40): 106.6 px along and 50 - 34.6 = 15.4 px above, so it counts.
    const float along = rx * kRampCos + ry * kRampSin;
    const float above = rx * kRampSin - ry * kRampCos;  // > 0 above the line (y down)
    if (along >= 0 && along <= kLength && above >= 0 && above < 32) ++n;
  }
  return n;
}

std::map<std::string, double> RampScene::figures() const {
  // One layer of water along the part of the ramp above the basin's wall.
  const double layer = (kBasinLeft - kRampX) / kRampCos / 16.0;
  // one_layer is 400 / 0.866 / 16, about 28.9 particles, a yardstick to hold on_ramp against.
  return {{"on_ramp", on_ramp()}, {"one_layer", layer}, {"mean_speed", mean_speed()}};
}

// --- Floating box ---

FloatScene::FloatScene(float density, float drop_height) {
  tank(ground, kLeft, kRight, 200, kFloor);
  block(kLeft, kFloor - 240, kRight, kFloor);
  body = make_body(b2_dynamicBody, 640, kFloor - 240 - 16 - drop_height);
  box(body, 576, kFloor - 256 - drop_height, 704, kFloor - 224 - drop_height, density, 0.5f);
}

// Averages two 140 px strips that keep 20 px from the walls and stay clear of the box's starting
// place. Water sloshing from one side to the other largely cancels out.
float FloatScene::surface() const {
  const float left = column_height(kLeft + 20, kLeft + 160, kFloor);
  const float right = column_height(kRight - 160, kRight - 20, kFloor);
  return kFloor - 0.5f * (left + right);
}

// Relies on the body's first fixture being a polygon, as the constructor makes it; the cast does
// not check.
float FloatScene::submerged_fraction() const {
  // The box's outline clipped to the half-plane below the surface (Sutherland-Hodgman).
  const b2PolygonShape* s = static_cast<const b2PolygonShape*>(body->GetFixtureList()->GetShape());
  std::vector<b2Vec2> poly;
  for (int i = 0; i < s->m_count; ++i) {
    const b2Vec2 w = body->GetWorldPoint(s->m_vertices[i]);
    poly.push_back(b2Vec2(m_to_px(w.x), m_to_px(w.y)));
  }
  const float level = surface();
  std::vector<b2Vec2> clipped;
  for (size_t i = 0; i < poly.size(); ++i) {
    const b2Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    // Under water means y at or below the level, which is the larger y.
    const bool ina = a.y >= level, inb = b.y >= level;
    if (ina) clipped.push_back(a);
    if (ina != inb) {
      // The ends lie on different sides here, so their y values differ and the division cannot be
      // by zero. With a.y = 450, b.y = 482 and level = 466, t is 0.5 and the cut falls halfway.
      const float t = (level - a.y) / (b.y - a.y);
      clipped.push_back(a + t * (b - a));
    }
  }
  auto area = [](const std::vector<b2Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += b2Cross(p[i], p[(i + 1) % p.size()]);
    // The sign of the cross product sum depends on the winding, so the absolute value is taken.
    return std::fabs(0.5f * a);
  };
  // A box wholly above the surface leaves no points, and fewer than three enclose no area.
  return clipped.size() < 3 ? 0.f : area(clipped) / area(poly);
}

std::map<std::string, double> FloatScene::figures() const {
  return {{"submerged", submerged_fraction()},
          {"surface_y", surface()},
          {"box_y", m_to_px(body->GetPosition().y)},
          {"box_angle_deg", body->GetAngle() * 57.29578f},
          {"box_speed", m_to_px(body->GetLinearVelocity().Length())}};
}

// --- Closed box, stirred or rocked ---

namespace {
// The inside spans x 40 to 1240 and y 10 to 760. The constructor builds the walls from these
// values and outside() tests against them, so the two stay in step.
constexpr float kBoxCx = 640, kBoxCy = 385, kBoxHalfW = 600, kBoxHalfH = 375;
constexpr float kPeriod = 4.f;  // s, of the paddle's and the rocking's swing
}  // namespace

ClosedBoxScene::ClosedBoxScene(bool rock) : rocked(rock) {
  // A kinematic body follows the velocity it is given whatever the water does to it, so the
  // rocking keeps its rhythm. The stirred box is fixed to the ground instead.
  box_body = rocked ? make_body(b2_kinematicBody, kBoxCx, kBoxCy) : ground;
  const float l = kBoxCx - kBoxHalfW, r = kBoxCx + kBoxHalfW;
  const float t = kBoxCy - kBoxHalfH, b = kBoxCy + kBoxHalfH;
  box(box_body, l - 4, b, r + 4, b + 4);  // floor
  box(box_body, l - 4, t - 4, r + 4, t);  // ceiling
  box(box_body, l - 4, t, l, b);          // sides
  box(box_body, r, t, r + 4, b);
  // 75 columns by 40 rows, 640 px of water in a 750 px high box, leaving room at the top to slosh.
  block(l, t, r, b, 3000);
  if (!rocked) {
    paddle = make_body(b2_kinematicBody, kBoxCx, kBoxCy);
    box(paddle, kBoxCx - 150, kBoxCy - 2, kBoxCx + 150, kBoxCy + 2);
  }
}

// Sets velocities, not angles, so Box2D moves the walls and paddle itself. The rocking uses the
// derivative of its target angle; the paddle starts from rest, turns one way for 2 s and back for
// the next 2.
void ClosedBoxScene::drive() {
  const float t = static_cast<float>(frame_) * kDt, w = 2.f * static_cast<float>(M_PI) / kPeriod;
  if (rocked) {
    // angle = 25 degrees * sin(w t)
    box_body->SetAngularVelocity(25.f / 57.29578f * w * std::cos(w * t));
  } else {
    // 9.33 rad/s at the most: 1400 px/s at the paddle's ends.
    paddle->SetAngularVelocity(1400.f / 150.f * std::sin(w * t));
  }
}

// A particle that no longer exists counts as outside too, so losing one cannot pass for keeping it
// in.
int ClosedBoxScene::outside() const {
  int n = 0;
  // The ground body's origin is not the box's centre, so the stirred box supplies the centre and a
  // zero angle itself.
  const b2Vec2 c = box_body == ground ? m(kBoxCx, kBoxCy) : box_body->GetPosition();
  const float a = box_body == ground ? 0.f : box_body->GetAngle();
  const float ca = std::cos(a), sa = std::sin(a);
  for (dpp::ParticleHandle h : water) {
    if (!ps.exists(h)) {
      ++n;
      continue;
    }
    float o[4];
    ps.read(h, dpp::kReadPosition, o);
    const float dx = o[0] - m_to_px(c.x), dy = o[1] - m_to_px(c.y);
    // Turns the offset by -a into the box's frame, where the walls are upright again and two
    // comparisons are enough.
    const float lx = ca * dx + sa * dy, ly = -sa * dx + ca * dy;
    // Comparisons with NaN are false, so a broken position would look like an inside one without
    // the isfinite tests.
    n += std::fabs(lx) > kBoxHalfW + 0.5f || std::fabs(ly) > kBoxHalfH + 0.5f ||
         !std::isfinite(lx) || !std::isfinite(ly);
  }
  return n;
}

std::map<std::string, double> ClosedBoxScene::figures() const {
  return {{"outside", outside()},
          {"nan", any_nan() ? 1 : 0},
          {"kinetic_energy", kinetic_energy()},
          {"mean_speed", mean_speed()},
          {"max_speed", max_speed()},
          {"unresolved", ps.unresolved_contacts()}};
}

// --- Throws at corners and joints ---

namespace {
// The V inside the box: from the left wall down to the middle and up to the right wall, in
// strips of 75 px as a drawn line is built.
constexpr float kVTop = 400, kVBottom = 520;
// Falls from y = 400 at either wall to 520 in the middle: x = 490 is 150 px off centre and gives
// 520 - 60 = 460.
float v_line(float x) {
  const float mid = 640;
  return kVBottom - (kVBottom - kVTop) * std::fabs(x - mid) / 300.f;
}
}  // namespace

ThrowScene::ThrowScene() {
  world.SetGravity(b2Vec2(0, kGravity));
  // Each side is two fixtures meeting in its middle; the sides overlap at the corners.
  const float l = kLeft, r = kRight, t = kTop, b = kBottom, cx = 640, cy = 0.5f * (kTop + kBottom);
  box(ground, l - 4, b, cx, b + 4);
  box(ground, cx, b, r + 4, b + 4);
  box(ground, l - 4, t - 4, cx, t);
  box(ground, cx, t - 4, r + 4, t);
  box(ground, l - 4, t, l, cy);
  box(ground, l - 4, cy, l, b);
  box(ground, r, t, r + 4, cy);
  box(ground, r, cy, r + 4, b);
  // Eight strips, each starting where the last one ended, with the V's lowest point on a joint at
  // x = 640. The - 1 prevents a ninth strip should x round to just under r.
  for (float x = l; x < r - 1; x += 75) strip(ground, {x, v_line(x)}, {x + 75, v_line(x + 75)});
}

// The target must differ from the start (640, 300), or len is 0. At 4000 px/s a particle covers
// about 67 px a frame, far more than the 4 px walls, so a missed collision shows up as an escape.
// The particle is not added to water and is destroyed afterwards, as all throws share this world.
bool ThrowScene::escapes(float tx, float ty, float speed, int frames) {
  const float sx = 640, sy = 300;
  const float dx = tx - sx, dy = ty - sy, len = std::hypot(dx, dy);
  dpp::ParticleDef d;
  d.x = sx;
  d.y = sy;
  d.vx = speed * dx / len;
  d.vy = speed * dy / len;
  const dpp::ParticleHandle h = ps.create(d);
  bool out = false;
  for (int f = 0; f < frames && !out; ++f) {
    step();
    float o[4];
    ps.read(h, dpp::kReadPosition, o);
    // Outside the box, or below the V (which reaches from wall to wall), or not a number.
    out = !(o[0] >= kLeft - 0.5f && o[0] <= kRight + 0.5f && o[1] >= kTop - 0.5f &&
            o[1] <= kBottom + 0.5f) ||
          o[1] > v_line(o[0]) + 0.5f || !std::isfinite(o[0]) || !std::isfinite(o[1]);
  }
  ps.destroy(h);
  step();
  return out;
}

// 13 targets, 7 offsets and 5 speeds make 455 throws of up to 41 frames each. The offsets shift
// the aim diagonally to either side of a joint, so it is hit slightly off centre as well.
int ThrowScene::throw_all(int* throws) {
  const float cx = 640, cy = 0.5f * (kTop + kBottom);
  const float targets[][2] = {{kLeft, kTop},        {kRight, kTop},       {cx, kTop},
                              {kLeft, cy},          {kRight, cy},         {kLeft, kVTop},
                              {kRight, kVTop},      {415, v_line(415)},   {490, v_line(490)},
                              {565, v_line(565)},   {640, kVBottom},      {715, v_line(715)},
                              {865, v_line(865)}};
  int escaped = 0, n = 0;
  for (const auto& t : targets)
    for (float off : {-6.f, -2.f, -0.5f, 0.f, 0.5f, 2.f, 6.f})
      for (float speed : {500.f, 1000.f, 2000.f, 3000.f, 4000.f}) {
        escaped += escapes(t[0] + off, t[1] + 0.7f * off, speed);
        ++n;
      }
  last_escapes = escaped;
  last_throws = n;
  if (throws) *throws = n;
  return escaped;
}

// Reports the last throw_all(); stepping the scene throws nothing, so both figures stay 0 until it
// has run.
std::map<std::string, double> ThrowScene::figures() const {
  return {{"escapes", last_escapes}, {"throws", last_throws}};
}

// --- Row-filled basin, settled ---

FillScene::FillScene() {
  tank(ground, kLeft, kRight, 200, kFloor);
  row_fill(kLeft, kRight, 560, kFloor);
  // The clock starts after the particles are created, so settle_ms covers the settling alone.
  const auto t0 = std::chrono::steady_clock::now();
  settle_steps = ps.settle(900);
  settle_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  // Taken before any frame is stepped, so a later height() shows how much the water still moves in
  // play.
  settled_height = height();
}

// Twelve 32 px strips, leaving out 48 px at each wall; the 8 turns the centre of a top particle
// into its upper edge.
float FillScene::height() const { return kFloor - top_of(ps, water, kLeft + 48, kRight - 48, 12) + 8; }

std::map<std::string, double> FillScene::figures() const {
  return {{"settle_steps", settle_steps},
          {"settle_ms", settle_ms},
          {"settled_height_px", settled_height},
          {"height_px", height()},
          {"volume_height_px", column_height(kLeft, kRight, kFloor)},
          {"mean_speed", mean_speed()}};
}

// --- Dam ---

DamScene::DamScene() {
  box(ground, kLeft - 4, kFloor, 1244, kFloor + 4);
  box(ground, kLeft - 4, 400, kLeft, kFloor);
  box(ground, 1240, 400, 1244, kFloor);
  // The gate is a body of its own so that it can be destroyed without touching the floor and
  // walls.
  gate = make_body(b2_staticBody, 0, 0);
  box(gate, kGate, 400, kGate + 4, kFloor);
  block(kLeft, kFloor - 192, kGate, kFloor);
}

void DamScene::drive() {
  // frame_ is still 0 during the first step, so the gate goes before the world has moved at all.
  // DestroyBody frees the body, so the pointer is cleared at once.
  if (gate && frame_ == 0) {
    world.DestroyBody(gate);
    gate = nullptr;
  }
}

float DamScene::front() const {
  float x = 0;
  for (dpp::ParticleHandle h : water) {
    float o[4];
    ps.read(h, dpp::kReadPosition, o);
    // Looks only at the lowest 40 px, so water still high in the collapsing column does not count
    // as the front. Returns 0 when no particle is that low.
    if (o[1] > kFloor - 40) x = std::max(x, o[0]);
  }
  return x;
}

std::map<std::string, double> DamScene::figures() const {
  return {{"front_px", front()}, {"mean_speed", mean_speed()}};
}

// --- Pour ---

PourScene::PourScene() { tank(ground, 300, 980, 400, 700); }

void PourScene::drive() {
  // One particle every second frame up to frame 1998, 1000 in all.
  if (frame_ % 2 == 0 && frame_ < 2000) {
    dpp::ParticleDef d;
    // Over even frames frame_ % 5 runs 0, 2, 4, 1, 3, so x cycles through 500, 508, 516, 504, 512.
    // Particles follow each other only about 10 px apart, less than a diameter, and the sideways
    // steps ease the overlap.
    d.x = 500 + static_cast<float>(frame_ % 5) * 4;
    d.y = 150;
    d.vx = 5;
    d.vy = 300;
    water.push_back(ps.create(d));
  }
}

std::map<std::string, double> PourScene::figures() const {
  return {{"particles", ps.count()}, {"mean_speed", mean_speed()}};
}

DropScene::DropScene() {
  tank(ground, FloatScene::kLeft, FloatScene::kRight, 200, FloatScene::kFloor);
  block(FloatScene::kLeft, kSurface, FloatScene::kRight, FloatScene::kFloor);
  ball = make_body(b2_dynamicBody, 640, kDropY);
  b2CircleShape c;
  c.m_radius = px_to_m(16);
  b2FixtureDef fd;
  fd.shape = &c;
  fd.density = 0.2f;
  fd.friction = 0.3f;
  fd.restitution = 0.6f;
  // Box2D copies the shape into the fixture, so the local c may go out of scope.
  ball->CreateFixture(&fd);
}

// Runs before the step and so sees the ball where the previous frame left it. deepest never
// decreases, so once the ball has touched the water the test below stays true and highest_after
// follows each later bounce.
void DropScene::drive() {
  const float y = m_to_px(ball->GetPosition().y);
  deepest = std::max(deepest, y);
  // Once it has touched the water (its bottom at the surface), the highest it comes again.
  if (deepest + 16 >= kSurface) highest_after = std::min(highest_after, y);
}

std::map<std::string, double> DropScene::figures() const {
  // rise: how far above the surface it came back, over how far above it was dropped.
  return {{"deepest_below_surface", deepest - kSurface},
          {"rise", (kSurface - highest_after) / (kSurface - kDropY)},
          {"y", m_to_px(ball->GetPosition().y)}};
}

// --- By name ---

std::vector<std::string> scene_names() {
  // Each name here needs its branch in make_scene, which otherwise returns nullptr for it.
  return {"tray", "utube", "utube_fill", "column", "ramp", "float", "sink", "bob",
          "drop", "paddle", "rocked", "throws", "fill", "dam", "pour"};
}

std::unique_ptr<WaterScene> make_scene(const std::string& name) {
  if (name == "tray") return std::make_unique<TrayScene>();
  if (name == "utube") return std::make_unique<UTubeScene>(false);
  if (name == "utube_fill") return std::make_unique<UTubeScene>(true);
  if (name == "column") return std::make_unique<ColumnScene>();
  if (name == "ramp") return std::make_unique<RampScene>();
  if (name == "float") return std::make_unique<FloatScene>(0.5f);
  if (name == "sink") return std::make_unique<FloatScene>(2.f);
  if (name == "bob") return std::make_unique<BobScene>();
  if (name == "drop") return std::make_unique<DropScene>();
  if (name == "paddle") return std::make_unique<ClosedBoxScene>(false);
  if (name == "rocked") return std::make_unique<ClosedBoxScene>(true);
  if (name == "throws") return std::make_unique<ThrowScene>();
  if (name == "fill") return std::make_unique<FillScene>();
  if (name == "dam") return std::make_unique<DamScene>();
  if (name == "pour") return std::make_unique<PourScene>();
  return nullptr;
}

}  // namespace dp::support
