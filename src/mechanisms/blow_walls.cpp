#include "mechanisms/blow_walls.h"

#include <algorithm>
#include <cmath>

#include "platform/game.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace dp {

namespace {

constexpr float kLargeExplosion = 2;
constexpr float kHalfBlowWall = 512;  // half the width of the wall's 1024-pixel picture
constexpr float kDegToRad = 3.14159265358979f / 180.f;

// Radius of the circle about the entity's position that holds its whole picture.
float reach(const Entity& e) {
  const Sprite& s = *e.sprite;
  const float fx = std::max(s.xorigin, s.width - s.xorigin) * std::abs(e.xscale);
  const float fy = std::max(s.yorigin, s.height - s.yorigin) * std::abs(e.yscale);
  return std::sqrt(fx * fx + fy * fy);
}

float picture_area(const Entity& e) {
  return static_cast<float>(e.sprite->width * e.sprite->height) * std::abs(e.xscale * e.yscale);
}

}  // namespace

void BlowWall::on_create() { pin_across(kPin1BlowKind, kHalfBlowWall * xscale); }

BlowLists BlowLists::collect(const Game& game) {
  BlowLists l;
  for (const Entity* w : game.all(kBlowWallKind)) l.blow_wall_arr.push_back(w->id());
  l.iCntB = static_cast<int>(l.blow_wall_arr.size());
  const std::vector<Entity*> buttons = game.all(kBlowButtonKind);
  if (!buttons.empty()) {
    l.blow_button_arr.assign(static_cast<size_t>(l.iCntB), kNoEntity);
    for (size_t k = 0; k < l.blow_button_arr.size() && k < buttons.size(); ++k)
      l.blow_button_arr[k] = buttons[k]->id();
  }
  return l;
}

bool BlowLists::set_off(Game& game, Entity& button) const {
  for (size_t k = 0; k < blow_button_arr.size(); ++k) {
    if (blow_button_arr[k] != button.id()) continue;
    if (auto* wall = game.find_as<PinnedWall>(blow_wall_arr[k])) {
      game.render().add_explosion(wall->x(), wall->y(), kLargeExplosion, colors::red);
      if (Entity* pin = game.find(wall->i1)) pin->destroy();
      wall->destroy();
    } else if (Entity* other = game.find(blow_wall_arr[k])) {
      game.render().add_explosion(other->x(), other->y(), kLargeExplosion, colors::red);
      other->destroy();
    }
    game.render().add_explosion(button.x(), button.y(), kLargeExplosion, colors::yellow);
    button.destroy();
    return true;
  }
  return false;
}

void run_blow_check(Entity& body, const BlowLists& lists) {
  if (lists.blow_button_arr.empty()) return;
  if (Entity* b = first_overlapping(body, kBlowButtonKind)) lists.set_off(body.game(), *b);
}

Entity* first_overlapping(const Entity& body, const char* kind) {
  for (Entity* e : body.game().all(kind))
    if (shapes_overlap(body, *e)) return e;
  return nullptr;
}

// The smaller picture is sampled every 2 of its pixels where its mask is set; each sample is
// carried to the room by
//   room = pos + R(θ)·(s ⊙ (local − origin)),  R(θ) = [cos θ, sin θ; −sin θ, cos θ]
// (θ the picture angle, counter-clockwise on screen with y down) and tested against the other
// entity's precise shape.
bool shapes_overlap(const Entity& a, const Entity& b) {
  if (!a.sprite || !b.sprite || &a == &b) return false;
  const float dx = a.x() - b.x(), dy = a.y() - b.y();
  const float r = reach(a) + reach(b);
  if (dx * dx + dy * dy > r * r) return false;
  const Entity& sampled = picture_area(a) <= picture_area(b) ? a : b;
  const Entity& other = &sampled == &a ? b : a;
  const Sprite& s = *sampled.sprite;
  const int frame = static_cast<int>(sampled.frame);
  const float c = std::cos(sampled.angle() * kDegToRad), sn = std::sin(sampled.angle() * kDegToRad);
  constexpr float kStep = 2.f;
  for (float ly = 0.5f; ly < static_cast<float>(s.height); ly += kStep) {
    for (float lx = 0.5f; lx < static_cast<float>(s.width); lx += kStep) {
      if (!s.hit(frame, lx, ly)) continue;
      const float X = (lx - s.xorigin) * sampled.xscale, Y = (ly - s.yorigin) * sampled.yscale;
      const Vec2 room{sampled.x() + X * c + Y * sn, sampled.y() - X * sn + Y * c};
      if (other.hit_point(room)) return true;
    }
  }
  return false;
}

}  // namespace dp
