/*
 * Tests points against the counting zones gathered at construction and turns each change of side
 * into one step of the caller's counter.
 */
#include "liquid/catch_zone.h"

#include "liquid/catch_box.h"
#include "platform/game.h"

namespace dp {

CatchZone::CatchZone(const Game& game) : counting_(game.count(kCatchBoxKind) > 0) {
  if (!counting_) return;
  for (const Entity* z : game.all(kCountingZoneKind)) zones_.push_back(z);
}

bool CatchZone::contains(Vec2 p) const {
  for (const Entity* z : zones_)
    if (z->alive() && z->hit_point(p)) return true;
  return false;
}

void CatchZone::count(Vec2 p, uint8_t& flag, int& cnt) const {
  if (!counting_) return;
  // A particle that stays on its side matches neither branch, so repeated tests leave the count
  // alone.
  const bool inside = contains(p);
  if (inside && flag == 0) {
    flag = 1;
    ++cnt;
  } else if (!inside && flag == 1) {
    flag = 0;
    --cnt;
  }
}

}  // namespace dp
