#include "platform/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/units.h"

namespace dp::particles {

namespace {
// No particle moves faster than this many interaction radii per step: a guard against
// numbers running away, far above the 1500 px/s of the fastest stream (at r = 8).
constexpr float kMaxRadiiPerStep = 2.f;
// Speed (px/s) below which a particle counts as at rest; see the end of step().
constexpr float kRestSpeed = 1.5f;
// Fraction of the way to its shape that an elastic group's particle goes each step.
constexpr float kElasticPull = 0.2f;
}  // namespace

ParticleSystem::ParticleSystem(b2World& world) : world_(world) {
  apply_settings(Settings{});
}

void ParticleSystem::apply_settings(const Settings& settings) {
  // Particles already there measure their rest densities afresh at the new size.
  if (settings.radius != settings_.radius) std::fill(store_.rest.begin(), store_.rest.end(), -1.f);
  settings_ = settings;
  fluid_ = make_fluid_params(settings);
  candidates_stale_ = true;
}

int ParticleSystem::index_of(ParticleHandle h) const {
  if (h < 0 || static_cast<size_t>(h) >= index_of_handle_.size()) return -1;
  const int i = index_of_handle_[static_cast<size_t>(h)];
  if (i < 0 || (store_.flags[static_cast<size_t>(i)] & kDestroyedBit)) return -1;
  return i;
}

ParticleHandle ParticleSystem::add_particle(const ParticleDef& def, int32_t group) {
  const ParticleHandle h = static_cast<ParticleHandle>(index_of_handle_.size());
  const uint32_t flags = def.flags & ~kDestroyedBit;
  const bool wall = (flags & kWall) != 0;
  const int i = store_.push(def.x, def.y, wall ? 0.f : def.vx, wall ? 0.f : def.vy, flags, def.r,
                            def.g, def.b, def.alpha, def.category, group, h);
  index_of_handle_.push_back(i);
  ++live_count_;
  candidates_stale_ = true;
  return h;
}

ParticleHandle ParticleSystem::create(const ParticleDef& def) {
  if (live_count_ >= settings_.max_count) return kNoParticle;
  return add_particle(def, -1);
}

bool ParticleSystem::exists(ParticleHandle h) const { return index_of(h) >= 0; }

void ParticleSystem::destroy(ParticleHandle h) {
  const int i = index_of(h);
  if (i < 0) return;
  store_.flags[i] |= kDestroyedBit;
  --live_count_;
  has_dead_ = true;
  // The group forgets it now, so the group's count and order are right at once.
  const int32_t g = store_.group[i];
  if (g >= 0) {
    GroupRecord& gr = groups_[static_cast<size_t>(g)];
    for (size_t k = 0; k < gr.handles.size(); ++k) {
      if (gr.handles[k] != h) continue;
      gr.handles.erase(gr.handles.begin() + static_cast<long>(k));
      if (!gr.local_x.empty()) {
        gr.local_x.erase(gr.local_x.begin() + static_cast<long>(k));
        gr.local_y.erase(gr.local_y.begin() + static_cast<long>(k));
        // Keep the group frame centred on the remaining particles.
        float mx = 0, my = 0;
        for (size_t q = 0; q < gr.local_x.size(); ++q) {
          mx += gr.local_x[q];
          my += gr.local_y[q];
        }
        if (!gr.local_x.empty()) {
          mx /= static_cast<float>(gr.local_x.size());
          my /= static_cast<float>(gr.local_x.size());
          for (size_t q = 0; q < gr.local_x.size(); ++q) {
            gr.local_x[q] -= mx;
            gr.local_y[q] -= my;
          }
        }
      }
      break;
    }
  }
}

void ParticleSystem::read(ParticleHandle h, int selector, float out[4]) const {
  const int i = index_of(h);
  if (i < 0) return;
  if (selector & kReadPosition) {
    out[0] = store_.x[i];
    out[1] = store_.y[i];
  }
  if (selector & kReadVelocity) {
    out[2] = store_.vx[i];
    out[3] = store_.vy[i];
  }
}

uint32_t ParticleSystem::flags(ParticleHandle h) const {
  const int i = index_of(h);
  return i < 0 ? 0u : store_.flags[i];
}

Rgb ParticleSystem::colour(ParticleHandle h) const {
  const int i = index_of(h);
  if (i < 0) return Rgb{};
  return Rgb{store_.r[i], store_.g[i], store_.b[i]};
}

void ParticleSystem::set_position(ParticleHandle h, float x, float y) {
  const int i = index_of(h);
  if (i < 0) return;
  store_.x[i] = store_.x0[i] = x;
  store_.y[i] = store_.y0[i] = y;
  candidates_stale_ = true;
}

void ParticleSystem::set_velocity(ParticleHandle h, float vx, float vy) {
  const int i = index_of(h);
  if (i < 0 || (store_.flags[i] & kWall)) return;
  store_.vx[i] = vx;
  store_.vy[i] = vy;
}

void ParticleSystem::apply_impulse(ParticleHandle h, float jx, float jy) {
  const int i = index_of(h);
  if (i < 0 || (store_.flags[i] & kWall)) return;
  const float k = m_to_px(1.f / fluid_.particle_mass);  // (N*s) / kg = m/s, then px/s
  store_.vx[i] += jx * k;
  store_.vy[i] += jy * k;
}

GroupHandle ParticleSystem::create_group(const GroupDef& def) {
  const Lattice lat = box_lattice(def.half_w, def.half_h, fluid_.radius);
  const int total = lat.cols * lat.rows;
  if (total <= 0 || live_count_ + total > settings_.max_count) return kNoGroup;
  const GroupHandle g = static_cast<GroupHandle>(groups_.size());
  groups_.emplace_back();
  GroupRecord& gr = groups_.back();
  gr.flags = def.flags & ~kDestroyedBit;
  gr.group_flags = def.group_flags;
  gr.alive = true;
  gr.strength = std::clamp(def.strength, 0.f, 1.f);
  gr.cx = def.x;
  gr.cy = def.y;
  gr.angle = def.angle_deg * static_cast<float>(M_PI / 180.0);
  gr.handles.reserve(static_cast<size_t>(total));
  const float c = std::cos(gr.angle), s = std::sin(gr.angle);
  const int first_index = store_.size();
  for (int j = 0; j < lat.rows; ++j) {
    for (int i = 0; i < lat.cols; ++i) {
      const float lx = lat.local_x(i), ly = lat.local_y(j);
      // Rotated into place; the velocity is the rigid motion v + w x r (y down, clockwise).
      const float rx = c * lx - s * ly, ry = s * lx + c * ly;
      ParticleDef pd;
      pd.flags = gr.flags;
      pd.x = def.x + rx;
      pd.y = def.y + ry;
      pd.vx = def.vx - def.angular_velocity * ry;
      pd.vy = def.vy + def.angular_velocity * rx;
      pd.r = def.r;
      pd.g = def.g;
      pd.b = def.b;
      pd.alpha = def.alpha;
      pd.category = def.category;
      gr.handles.push_back(add_particle(pd, g));
      if (gr.rigid() || (gr.flags & kElastic)) {
        gr.local_x.push_back(lx);
        gr.local_y.push_back(ly);
      }
    }
  }
  // Springs hold lattice neighbours at their distance: spring particles to their row and
  // column neighbours, elastic ones also to the diagonal ones, which resists shear. Elastic
  // groups are besides pulled towards their shape as a whole (match_soft).
  if (!gr.rigid() && (gr.flags & (kSpring | kElastic))) {
    const float strength = std::clamp(def.strength, 0.f, 1.f);
    const float k = strength * 0.5f;
    const float d = lat.spacing, diag = lat.spacing * std::sqrt(2.f);
    auto at = [&](int i, int j) { return first_index + j * lat.cols + i; };
    for (int j = 0; j < lat.rows; ++j) {
      for (int i = 0; i < lat.cols; ++i) {
        if (i + 1 < lat.cols) springs_.add(at(i, j), at(i + 1, j), d, k);
        if (j + 1 < lat.rows) springs_.add(at(i, j), at(i, j + 1), d, k);
        if ((gr.flags & kElastic) && j + 1 < lat.rows) {
          if (i + 1 < lat.cols) springs_.add(at(i, j), at(i + 1, j + 1), diag, k);
          if (i > 0) springs_.add(at(i, j), at(i - 1, j + 1), diag, k);
        }
      }
    }
  }
  return g;
}

bool ParticleSystem::group_exists(GroupHandle g) const {
  return g >= 0 && static_cast<size_t>(g) < groups_.size() &&
         groups_[static_cast<size_t>(g)].alive;
}

int ParticleSystem::group_count(GroupHandle g) const {
  return group_exists(g) ? static_cast<int>(groups_[static_cast<size_t>(g)].handles.size()) : 0;
}

Vec2 ParticleSystem::group_center(GroupHandle g) const {
  if (!group_exists(g)) return {};
  const GroupRecord& gr = groups_[static_cast<size_t>(g)];
  if (gr.handles.empty()) return {gr.cx, gr.cy};
  double sx = 0, sy = 0;
  for (ParticleHandle h : gr.handles) {
    const int i = index_of_handle_[static_cast<size_t>(h)];
    sx += store_.x[i];
    sy += store_.y[i];
  }
  const double n = static_cast<double>(gr.handles.size());
  return {static_cast<float>(sx / n), static_cast<float>(sy / n)};
}

float ParticleSystem::group_angle_deg(GroupHandle g) const {
  if (!group_exists(g)) return 0.f;
  const GroupRecord& gr = groups_[static_cast<size_t>(g)];
  return gr.rigid() ? gr.angle * static_cast<float>(180.0 / M_PI) : 0.f;
}

ParticleHandle ParticleSystem::group_particle(GroupHandle g, int index) const {
  if (!group_exists(g)) return kNoParticle;
  const GroupRecord& gr = groups_[static_cast<size_t>(g)];
  if (index < 0 || static_cast<size_t>(index) >= gr.handles.size()) return kNoParticle;
  return gr.handles[static_cast<size_t>(index)];
}

void ParticleSystem::group_positions(GroupHandle g, std::vector<float>& xy) const {
  xy.clear();
  if (!group_exists(g)) return;
  for (ParticleHandle h : groups_[static_cast<size_t>(g)].handles) {
    const int i = index_of_handle_[static_cast<size_t>(h)];
    xy.push_back(store_.x[i]);
    xy.push_back(store_.y[i]);
  }
}

void ParticleSystem::group_velocities(GroupHandle g, std::vector<float>& vxy) const {
  vxy.clear();
  if (!group_exists(g)) return;
  for (ParticleHandle h : groups_[static_cast<size_t>(g)].handles) {
    const int i = index_of_handle_[static_cast<size_t>(h)];
    vxy.push_back(store_.vx[i]);
    vxy.push_back(store_.vy[i]);
  }
}

void ParticleSystem::destroy_group(GroupHandle g) {
  if (!group_exists(g)) return;
  std::vector<int32_t> handles = groups_[static_cast<size_t>(g)].handles;
  for (ParticleHandle h : handles) destroy(h);
  groups_[static_cast<size_t>(g)].alive = false;
}

void ParticleSystem::remove_dead() {
  const int n = store_.size();
  keep_.resize(static_cast<size_t>(n));
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const bool gone = (store_.flags[i] & (kDestroyedBit | kZombie)) != 0;
    keep_[static_cast<size_t>(i)] = !gone;
    any |= gone;
  }
  has_dead_ = false;
  if (!any) return;
  // A zombie that was never destroyed leaves its group and the live count here.
  for (int i = 0; i < n; ++i) {
    if ((store_.flags[i] & kZombie) && !(store_.flags[i] & kDestroyedBit))
      destroy(store_.handle[i]);
  }
  for (int i = 0; i < n; ++i) index_of_handle_[static_cast<size_t>(store_.handle[i])] = -1;
  store_.compact(keep_, old_to_new_);
  for (int i = 0; i < store_.size(); ++i)
    index_of_handle_[static_cast<size_t>(store_.handle[i])] = i;
  springs_.remap(old_to_new_);
  // Last step's pairs, used for this step's viscosity, follow the new indices.
  int w = 0;
  for (int k = 0; k < pairs_.size(); ++k) {
    const int32_t a = old_to_new_[static_cast<size_t>(pairs_.a[k])];
    const int32_t b = old_to_new_[static_cast<size_t>(pairs_.b[k])];
    if (a < 0 || b < 0) continue;
    pairs_.a[w] = a; pairs_.b[w] = b; pairs_.w[w] = pairs_.w[k];
    pairs_.nx[w] = pairs_.nx[k]; pairs_.ny[w] = pairs_.ny[k]; pairs_.kind[w] = pairs_.kind[k];
    ++w;
  }
  pairs_.count = w;
}

void ParticleSystem::find_pairs() {
  const int n = store_.size();
  const float skin = 0.0625f * fluid_.h;
  // How far has any particle come from where the candidates were found?
  float moved2 = 0;
  if (!candidates_stale_ && static_cast<int>(found_x_.size()) == n) {
    for (int i = 0; i < n; ++i) {
      const float dx = store_.x[i] - found_x_[i], dy = store_.y[i] - found_y_[i];
      moved2 = std::max(moved2, dx * dx + dy * dy);
    }
  } else {
    candidates_stale_ = true;
  }
  if (candidates_stale_ || moved2 > 0.25f * skin * skin) {
    group_mode_.resize(groups_.size());
    for (size_t g = 0; g < groups_.size(); ++g)
      group_mode_[g] =
          static_cast<uint8_t>((groups_[g].rigid() ? 1 : 0) | (groups_[g].solid() ? 2 : 0));
    const uint32_t* flags = store_.flags.data();
    const int32_t* group = store_.group.data();
    const uint8_t* mode = group_mode_.data();
    auto accept = [&](int i, int j) -> int {
      const uint32_t fi = flags[i], fj = flags[j];
      if (fi & fj & kWall) return -1;
      const int32_t gi = group[i], gj = group[j];
      if (gi == gj && gi >= 0 && (mode[gi] & 1)) return -1;  // one rigid piece
      const bool apart =
          gi != gj && ((gi >= 0 && (mode[gi] & 2)) || (gj >= 0 && (mode[gj] & 2)));
      int kind = 0;
      if (apart) kind |= kPairNoCohesion | kPairSeparate;
      if ((fi | fj) & kPowder) kind |= kPairNoCohesion;
      if (((fi | fj) & kTensile) && !(kind & kPairNoCohesion)) kind |= kPairTensile;
      if (!apart && (fi & fj & kViscous)) kind |= kPairViscous;
      if (!apart && (fi & fj & kColorMixing)) kind |= kPairMixColour;
      if (fi & fj & kPowder) kind |= kPairGranular;
      return kind;
    };
    grid_.build(store_.x.data(), store_.y.data(), n, fluid_.h + skin);
    grid_.find_pairs(store_.x.data(), store_.y.data(), fluid_.h + skin, accept, candidates_);
    found_x_.assign(store_.x.begin(), store_.x.end());
    found_y_.assign(store_.y.begin(), store_.y.end());
    candidates_stale_ = false;
    moved2 = 0;
  }

  // This step's pairs: the candidates now closer than h.
  const int m = candidates_.size();
  pairs_.clear();
  pairs_.ensure(m + 1);
  const float h = fluid_.h, h2 = h * h, inv_h = 1.f / h;
  const float* __restrict x = store_.x.data();
  const float* __restrict y = store_.y.data();
  const int32_t* __restrict ca = candidates_.a.data();
  const int32_t* __restrict cb = candidates_.b.data();
  const uint8_t* __restrict ck = candidates_.kind.data();
  int32_t* __restrict oa = pairs_.a.data();
  int32_t* __restrict ob = pairs_.b.data();
  float* __restrict ow = pairs_.w.data();
  float* __restrict onx = pairs_.nx.data();
  float* __restrict ony = pairs_.ny.data();
  uint8_t* __restrict ok = pairs_.kind.data();
  int count = 0;
  for (int k = 0; k < m; ++k) {
    const int a = ca[k], b = cb[k];
    const float dx = x[b] - x[a], dy = y[b] - y[a];
    const float d2 = dx * dx + dy * dy;
    if (d2 >= h2) continue;
    const float d = std::sqrt(d2);
    float nx = 0, ny = 1;  // coincident particles: push them apart vertically
    if (d > 1e-6f) {
      const float inv = 1.f / d;
      nx = dx * inv;
      ny = dy * inv;
    }
    oa[count] = a;
    ob[count] = b;
    ow[count] = 1.f - d * inv_h;
    onx[count] = nx;
    ony[count] = ny;
    ok[count] = ck[k];
    ++count;
  }
  pairs_.count = count;
}

void ParticleSystem::step(float dt) {
  if (!(dt > 0.f)) return;
  remove_dead();
  const int n = store_.size();
  if (n == 0) {
    pairs_.clear();
    return;
  }
  ParticleStore& s = store_;
  const b2Vec2 g_world = world_.GetGravity();
  const float gx = m_to_px(g_world.x) * settings_.gravity_scale;
  const float gy = m_to_px(g_world.y) * settings_.gravity_scale;

  // 1. Gravity, then damping and viscosity along last step's pairs.
  for (int i = 0; i < n; ++i) {
    const float on = (s.flags[i] & kWall) ? 0.f : 1.f;
    s.vx[i] += on * gx * dt;
    s.vy[i] += on * gy * dt;
  }
  apply_viscosity(s, pairs_, fluid_, dt, fluid_scratch_);

  // 2. Prediction: every particle moves with its velocity (walls have none).
  for (int i = 0; i < n; ++i) {
    s.x0[i] = s.x[i];
    s.y0[i] = s.y[i];
    s.x[i] += s.vx[i] * dt;
    s.y[i] += s.vy[i] * dt;
  }

  // 3. Neighbours at the predicted positions; springs, density relaxation, elastic shapes.
  find_pairs();
  // Two passes over the springs: a soft body stays soft but does not sag.
  solve_springs(s, springs_);
  solve_springs(s, springs_);
  relax_density(s, pairs_, fluid_, dt, fluid_scratch_);
  for (GroupRecord& gr : groups_) {
    if (gr.alive && !gr.rigid() && (gr.flags & kElastic))
      match_soft(s, gr, index_of_handle_, kElasticPull * gr.strength);
  }

  // 4. Rigid bodies of the world: continuous collision, push-out, reaction impulses.
  ContactParams cp;
  cp.radius_px = fluid_.radius;
  cp.particle_mass = fluid_.particle_mass;
  cp.dt = dt;
  cp.grid_x = found_x_.data();
  cp.grid_y = found_y_.data();
  // Rigid groups first take the pose that best fits where the liquid left their particles;
  // contacts then move each group as one piece, and its particles are set from the pose.
  rigid_.poses.clear();
  bool any_rigid = false;
  for (GroupRecord& gr : groups_) {
    if (!gr.alive || !gr.rigid() || gr.handles.empty()) continue;
    if (!any_rigid) {
      rigid_.slot.assign(static_cast<size_t>(n), -1);
      rigid_.lx.resize(static_cast<size_t>(n));
      rigid_.ly.resize(static_cast<size_t>(n));
      any_rigid = true;
    }
    match_rigid(s, gr, index_of_handle_);
    RigidPose pose;
    pose.cx = gr.cx;
    pose.cy = gr.cy;
    pose.angle = gr.angle;
    float inertia = 0;
    for (size_t k = 0; k < gr.handles.size(); ++k) {
      const int i = index_of_handle_[static_cast<size_t>(gr.handles[k])];
      rigid_.slot[static_cast<size_t>(i)] = static_cast<int32_t>(rigid_.poses.size());
      rigid_.lx[static_cast<size_t>(i)] = gr.local_x[k];
      rigid_.ly[static_cast<size_t>(i)] = gr.local_y[k];
      inertia += gr.local_x[k] * gr.local_x[k] + gr.local_y[k] * gr.local_y[k];
    }
    pose.inv_count = 1.f / static_cast<float>(gr.handles.size());
    pose.inv_inertia = inertia > 0 ? 1.f / inertia : 0.f;
    rigid_.poses.push_back(pose);
  }
  if (!any_rigid) rigid_.slot.clear();
  contacts_.solve(world_, s, grid_, cp, rigid_);
  if (any_rigid) {
    int slot = 0;
    for (GroupRecord& gr : groups_) {
      if (!gr.alive || !gr.rigid() || gr.handles.empty()) continue;
      const RigidPose& pose = rigid_.poses[static_cast<size_t>(slot++)];
      gr.cx = pose.cx;
      gr.cy = pose.cy;
      gr.angle = pose.angle;
      for (ParticleHandle h : gr.handles) {
        const int i = index_of_handle_[static_cast<size_t>(h)];
        rigid_.place(i, s.x[i], s.y[i]);
      }
    }
  }

  // 6. Velocities from the step's displacement; colours.
  const float inv_dt = 1.f / dt;
  const float max_speed = kMaxRadiiPerStep * fluid_.h * inv_dt;
  for (int i = 0; i < n; ++i) {
    if (s.flags[i] & kWall) {
      s.x[i] = s.x0[i];
      s.y[i] = s.y0[i];
      continue;
    }
    float vx = (s.x[i] - s.x0[i]) * inv_dt, vy = (s.y[i] - s.y0[i]) * inv_dt;
    const float sp2 = vx * vx + vy * vy;
    if (sp2 > max_speed * max_speed) {
      const float k = max_speed / std::sqrt(sp2);
      vx *= k;
      vy *= k;
    }
    // Still water stays still: a particle slower than kRestSpeed loses half its speed, so the
    // last creeping of a settled body dies out instead of wandering on. Any real flow is far
    // faster.
    if (sp2 < kRestSpeed * kRestSpeed) {
      vx *= 0.5f;
      vy *= 0.5f;
    }
    s.vx[i] = vx;
    s.vy[i] = vy;
  }
  mix_colours(s, pairs_);
}

void ParticleSystem::gather(uint32_t mask, int category, std::vector<float>& xy) const {
  xy.clear();
  const int n = store_.size();
  for (int i = 0; i < n; ++i) {
    const uint32_t f = store_.flags[i];
    if ((f & kDestroyedBit) || (f & mask) != mask || store_.category[i] != category) continue;
    xy.push_back(store_.x[i]);
    xy.push_back(store_.y[i]);
  }
}

void ParticleSystem::gather(uint32_t mask, int category, std::vector<float>& xy,
                            std::vector<uint8_t>& rgba) const {
  xy.clear();
  rgba.clear();
  const int n = store_.size();
  for (int i = 0; i < n; ++i) {
    const uint32_t f = store_.flags[i];
    if ((f & kDestroyedBit) || (f & mask) != mask || store_.category[i] != category) continue;
    xy.push_back(store_.x[i]);
    xy.push_back(store_.y[i]);
    rgba.push_back(store_.r[i]);
    rgba.push_back(store_.g[i]);
    rgba.push_back(store_.b[i]);
    rgba.push_back(static_cast<uint8_t>(std::clamp(store_.alpha[i], 0.f, 1.f) * 255.f + 0.5f));
  }
}

void ParticleSystem::clear() {
  store_.clear();
  index_of_handle_.clear();
  live_count_ = 0;
  has_dead_ = false;
  groups_.clear();
  springs_.clear();
  pairs_.clear();
  candidates_stale_ = true;
}

}  // namespace dp::particles
