/*
 * Creates single particles in the particle world, keeps their handles, and reads one particle's
 * position and velocity back by its handle.
 */
#include "liquid/particle_list.h"

#include <cstring>

#include "platform/particles/particle_system.h"

namespace dp {

ParticleReadBack read_particle(const particles::ParticleSystem& world, particles::ParticleHandle h) {
  // Starts at zero, so a value the world leaves unwritten reads as 0.
  float record[4] = {0, 0, 0, 0};
  world.read(h, kFlagsPerPart, record);
  ParticleReadBack out;
  std::memcpy(&out, record, sizeof out);
  return out;
}

particles::ParticleHandle ParticleList::create(particles::ParticleSystem& world, const NewParticle& p) {
  particles::ParticleDef def;
  def.flags = p.flags;
  def.x = p.at.x;
  def.y = p.at.y;
  def.vx = p.velocity.x;
  def.vy = p.velocity.y;
  def.r = p.colour.r;
  def.g = p.colour.g;
  def.b = p.colour.b;
  def.alpha = p.alpha;
  def.category = p.category;
  const particles::ParticleHandle h = world.create(def);
  // Returning before either push keeps `pid` and `color_id` equally long, so one index serves
  // both.
  if (h == particles::kNoParticle) return h;
  pid.push_back(h);
  color_id.push_back(0);
  return h;
}

}  // namespace dp
