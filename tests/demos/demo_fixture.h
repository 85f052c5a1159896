// Helpers of the demonstration scene tests: the scene controller of a room, its particles, and
// a watch that tells, frame by frame, how the water leaves a moving flask.
#pragma once
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "demos/drop_fed_scene.h"
#include "demos/vessel_chains.h"
#include "harness.h"
#include "platform/particles/particle_system.h"
#include "platform/units.h"

namespace dp::testing {

template <class Scene>
Scene* scene_of(Harness& h, const char* kind) {
  return h.game->first_as<Scene>(kind);
}

inline std::vector<ParticleReadBack> particles_of(Harness& h, const DropFedScene& scene) {
  std::vector<ParticleReadBack> out;
  for (int i = 0; i < scene.iCnt(); ++i) out.push_back(scene.list.read(h.game->particles(), i));
  return out;
}

// Room point to the body's own frame, in pixels.
inline Vec2 local_point(const b2Body& body, Vec2 room) {
  const b2Vec2 p = body.GetLocalPoint({px_to_m(room.x), px_to_m(room.y)});
  return {m_to_px(p.x), m_to_px(p.y)};
}

inline bool inside_polygon(const std::vector<Vec2>& poly, Vec2 p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

inline bool segments_cross(Vec2 p, Vec2 q, Vec2 a, Vec2 b) {
  auto side = [](Vec2 o, Vec2 u, Vec2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
  const float d1 = side(a, b, p), d2 = side(a, b, q), d3 = side(p, q, a), d4 = side(p, q, b);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Follows every particle of a scene in the frame of a flask whose glass is the two chains
// (joined into one outline across the bottom and the mouth): a particle that was inside and
// is outside now left either through the mouth or through the glass (or the floor the
// platform makes).
class FlaskWatch {
 public:
  FlaskWatch(const Entity& flask, const std::vector<Chain>& chains) : flask_(flask) {
    outline_ = chains[0];
    outline_.insert(outline_.end(), chains[1].begin(), chains[1].end());
    mouth_a_ = chains[1].back();
    mouth_b_ = chains[0].front();
  }
  void see(Harness& h, const DropFedScene& scene) {
    const std::vector<ParticleReadBack> ps = particles_of(h, scene);
    last_.resize(ps.size(), {0, 0});
    was_in_.resize(ps.size(), false);
    inside_now = 0;
    for (size_t i = 0; i < ps.size(); ++i) {
      const Vec2 now = local_point(*flask_.body(), {ps[i].x, ps[i].y});
      const bool in = inside_polygon(outline_, now);
      if (was_in_[i] && !in) {
        if (segments_cross(last_[i], now, mouth_a_, mouth_b_)) ++out_of_mouth;
        else ++through_glass;
      }
      inside_now += in ? 1 : 0;
      last_[i] = now;
      was_in_[i] = in;
    }
  }
  int out_of_mouth = 0;
  int through_glass = 0;
  int inside_now = 0;

 private:
  const Entity& flask_;
  std::vector<Vec2> outline_;
  Vec2 mouth_a_, mouth_b_;
  std::vector<Vec2> last_;
  std::vector<bool> was_in_;
};

}  // namespace dp::testing
