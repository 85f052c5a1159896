#include "drawing/line_points.h"

namespace dp {

void LineAnchor::on_create() {
  set_physics(false);
  visible = false;
}

void LinePoint::on_create() {
  frame = kNormalFrame;
  anim_speed = 0;  // the two frames are looks, not an animation
  set_physics(false);
}

}  // namespace dp
