/*
 * Carries out what an entity does to itself: its end, its layout fields, its place, its picture's
 * hit tests, its path and its body. Position and angle are kept twice, in pos_ and angle_ and in
 * the body when there is one. move_to() and set_angle() push them to the body, and
 * sync_from_body() pulls them back after the physics step. hit_segment() samples points with
 * hit_point(), which maps each into the picture through to_local() and asks the sprite.
 */
#include "platform/entity.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "platform/check.h"
#include "platform/game.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_bank.h"
#include "platform/units.h"

namespace dp {

namespace {
const nlohmann::json& empty_fields() {
  static const nlohmann::json empty = nlohmann::json::object();
  return empty;
}
constexpr float kDegToRad = 3.14159265358979f / 180.f;
}  // namespace

Entity::Entity() = default;
Entity::~Entity() = default;

void Entity::destroy() {
  if (!alive_) return;
  // Cleared first, so a destroy() called from on_destroy() returns at once. The body still exists
  // while the handler runs.
  alive_ = false;
  on_destroy();
  if (body_) {
    game_->physics().destroy_body(body_);
    body_ = nullptr;
  }
}

const nlohmann::json& Entity::fields() const { return fields_ ? *fields_ : empty_fields(); }

double Entity::field(std::string_view name, double fallback) const {
  const auto& f = fields();
  auto it = f.find(name);
  if (it == f.end() || !it->is_number()) return fallback;
  return it->get<double>();
}

bool Entity::field_flag(std::string_view name, bool fallback) const {
  const auto& f = fields();
  auto it = f.find(name);
  if (it == f.end()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  return fallback;
}

std::string Entity::field_text(std::string_view name, std::string_view fallback) const {
  const auto& f = fields();
  auto it = f.find(name);
  if (it == f.end() || !it->is_string()) return std::string(fallback);
  return it->get<std::string>();
}

void Entity::move_to(Vec2 p) {
  pos_ = p;
  if (body_) body_->SetTransform(b2Vec2(px_to_m(p.x), px_to_m(p.y)), body_->GetAngle());
}

void Entity::set_angle(float degrees) {
  angle_ = degrees;
  // The picture's angle grows counter-clockwise on screen and the body's clockwise, so the sign
  // flips: 90 degrees give the body -π/2.
  if (body_) body_->SetTransform(body_->GetPosition(), -degrees * kDegToRad);
}

float Entity::physics_rotation() const {
  return body_ ? body_->GetAngle() / kDegToRad : -angle_;
}

void Entity::set_sprite(std::string_view name) { sprite = game_->sprites().find(name); }

void Entity::draw_self() const {
  if (!sprite || !visible) return;
  game_->render().draw_sprite(*sprite, static_cast<int>(frame), pos_.x, pos_.y, xscale, yscale,
                              angle_, tint, alpha);
}

// A room point in the picture's own pixels. The picture is scaled about its origin, then
// turned counter-clockwise on screen by the angle θ (y down):
//   room = pos + R(θ)·(s ⊙ (local − origin)),  R(θ) = [cos θ, sin θ; −sin θ, cos θ]
// so the inverse is  local = origin + (R(−θ)·(room − pos)) ⊘ s.
static bool to_local(const Entity& e, const Sprite& s, Vec2 p, float* lx, float* ly) {
  if (e.xscale == 0 || e.yscale == 0) return false;
  float dx = p.x - e.x(), dy = p.y - e.y();
  float c = std::cos(e.angle() * kDegToRad), sn = std::sin(e.angle() * kDegToRad);
  // At 90 degrees c is 0 and sn is 1: a point 10 px above the position (dx 0, dy -10) gives X = 10
  // and Y = 0, so at scale 1 it lies 10 px right of the origin in the unturned picture.
  float X = dx * c - dy * sn;
  float Y = dx * sn + dy * c;
  *lx = s.xorigin + X / e.xscale;
  *ly = s.yorigin + Y / e.yscale;
  return true;
}

bool Entity::hit_point(Vec2 p) const {
  if (!sprite) return false;
  float lx, ly;
  if (!to_local(*this, *sprite, p, &lx, &ly)) return false;
  if (lx < 0 || ly < 0 || lx >= sprite->width || ly >= sprite->height) return false;
  return sprite->hit(static_cast<int>(frame), lx, ly);
}

bool Entity::hit_segment(Vec2 a, Vec2 b) const {
  if (!sprite) return false;
  // Reject by the circle around the picture first: its radius is the farthest corner from
  // the origin, scaled.
  float fx = std::max(sprite->xorigin, sprite->width - sprite->xorigin) * std::abs(xscale);
  float fy = std::max(sprite->yorigin, sprite->height - sprite->yorigin) * std::abs(yscale);
  float reach = std::sqrt(fx * fx + fy * fy) + 1.f;
  Vec2 ab = b - a, ap = pos_ - a;
  float len2 = ab.x * ab.x + ab.y * ab.y;
  // Where the segment comes nearest to pos_, from 0 at a to 1 at b. A segment of no length is
  // taken as the point a.
  float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.f, 1.f) : 0.f;
  Vec2 closest = a + ab * t;
  float ddx = closest.x - pos_.x, ddy = closest.y - pos_.y;
  if (ddx * ddx + ddy * ddy > reach * reach) return false;
  // Walk the segment in steps of half a picture pixel and test the mask.
  float len = std::sqrt(len2);
  float step = 0.5f * std::min(std::abs(xscale), std::abs(yscale));
  // At scale 1 a 10 px segment has a step of 0.5 and n = 20, so 21 points are tested, both ends
  // included. The floor of 0.05 limits the count at tiny scales and keeps a zero scale from
  // dividing by zero.
  int n = std::max(1, static_cast<int>(std::ceil(len / std::max(step, 0.05f))));
  for (int i = 0; i <= n; ++i) {
    if (hit_point(a + ab * (static_cast<float>(i) / n))) return true;
  }
  return false;
}

void Entity::set_timer(int timer, int frames) {
  DP_ASSERT(timer >= 0 && timer < kTimerCount, "a timer number names one of the entity's timers");
  if (timer < 0 || timer >= kTimerCount) return;
  // Never stores 0, which Game::fire_timers() takes for a timer due in this frame.
  timers_[timer] = frames <= 0 ? -1 : frames;
}

void Entity::start_path(const Path* path, float speed) {
  path_ = path;
  path_speed_ = speed;
  path_travelled_ = 0;
  // With no path or no points there is nothing to walk. path_finished() is then true at once for
  // an empty path, but stays false for a null one.
  path_done_ = !path || path->points.empty();
  if (path && !path->points.empty()) move_to(path->points.front());
}

void Entity::advance_path() {
  if (!path_ || path_done_) return;
  path_travelled_ += path_speed_;
  float total = path_->length();
  if (path_travelled_ >= total) {
    path_travelled_ = total;
    path_done_ = true;
  }
  move_to(path_->at_distance(path_travelled_));
}

void Entity::set_physics(bool on) {
  physics_on_ = on;
  if (body_) {
    body_->SetEnabled(on);
    if (on) body_->SetAwake(true);
  }
}

void Entity::sync_from_body() {
  if (!body_ || !physics_on_) return;
  b2Vec2 p = body_->GetPosition();
  // Written straight to the fields: move_to() would set the transform that the body has just
  // given.
  pos_ = {m_to_px(p.x), m_to_px(p.y)};
  angle_ = -body_->GetAngle() / kDegToRad;
}

}  // namespace dp
