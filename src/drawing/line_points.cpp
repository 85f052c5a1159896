#include "drawing/line_points.h"

#include <cmath>

#include "platform/game.h"
#include "platform/render/renderer.h"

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

void LinePoint::on_step() {
  if (shake_frames_left > 0) --shake_frames_left;
}

// A fading side-to-side swing: four pixels at first, about three swings in all.
float LinePoint::shake_offset() const {
  if (shake_frames_left <= 0) return 0.f;
  const float left = static_cast<float>(shake_frames_left) / static_cast<float>(kShakeFrames);
  return 4.f * left * std::sin(static_cast<float>(kShakeFrames - shake_frames_left) * 0.8f);
}

void LinePoint::on_draw(int) {
  if (!sprite || !visible) return;
  game().render().draw_sprite(*sprite, static_cast<int>(frame), x() + shake_offset(), y(), xscale, yscale,
                              angle(), tint, alpha);
}

}  // namespace dp
