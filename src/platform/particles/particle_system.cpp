#include "platform/particles/particle_system.h"

#include <algorithm>
#include <limits>
#include <cmath>

#include "platform/fnv.h"
#include "platform/particles/particle_coupling.h"
#include "platform/units.h"

namespace dp::particles {

namespace {
// No particle moves faster than this many support radii per step (5760 px/s at r = 8): a guard
// against numbers running away, far above the fastest stream of the game.
constexpr float kMaxRadiiPerStep = 3.f;
// Water has found its volume once no particle is pressed more than this over its density.
constexpr float kSettledDensity = 0.03f;
// Fits of a rigid group's pose to where the bodies left it; rounds of lifting it out of them,
// and how small (px) the last lift must be.
constexpr int kRigidFits = 3;
constexpr int kRigidRounds = 4;
constexpr float kRigidAgreement = 0.01f;
// Water that ends a step pressed further past its rest density than this was lying inside
// other water, not standing on it (see the velocity update).
constexpr float kOverlapping = 0.03f;
// Share of its speed settling water loses each step while it flows to rest, and how many
// steps in a row it must be slower than the rest speed to count as still.
constexpr float kSettleDamping = 0.02f;
constexpr int kCalmSteps = 30;
// The stir of the settle (settle_stir.h), for water the settle left out of level by more than
// kOutOfLevel radii: the spread of its kicks at the start, in units of sqrt(g * spacing) (500
// px/s in the levels: the least that shakes a U-tube's grains loose within a stir); the share
// of a pair's approach speed it takes each step; the steps of a stir and of the rest after it;
// how many stirs at most; and how close (in spacings) two particles of one body of water are.
constexpr float kStirHeat = 10.f;
constexpr float kStirFriction = 0.2f;
constexpr int kStirSteps = 600;
constexpr int kStirRest = 300;
constexpr int kStirRounds = 3;
constexpr float kStirLink = 1.15f;
constexpr float kOutOfLevel = 1.5f;
// Fraction of the way to its shape that an elastic group's particle goes each step.
constexpr float kElasticPull = 0.2f;
// Leaving the wall samples far from the water out of a step pays when it leaves out at least
// one for every this many particles (each marks the map of the water's cells; each sample
// left out saves its dozen or so pairs); when it leaves out fewer, every sample takes part
// for this many steps before it is tried again.
constexpr int kSiftWorthPerParticle = 16;
constexpr int kSiftRest = 30;
}  // namespace

ParticleSystem::ParticleSystem(b2World& world) : world_(world) {
  apply_settings(Settings{});
}

void ParticleSystem::apply_settings(const Settings& settings) {
  settings_ = settings;
  fluid_ = make_fluid_params(settings);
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
  return h;
}

namespace {
// A number in [-1, 1] from a seed and two integers, the same on every run.
float unit_noise(uint32_t seed, uint32_t a, uint32_t b) {
  Fnv f;
  f.add(&seed, sizeof seed);
  f.add(&a, sizeof a);
  f.add(&b, sizeof b);
  return static_cast<float>(f.h >> 40) / static_cast<float>(1u << 23) - 1.f;
}
}  // namespace

ParticleHandle ParticleSystem::create(const ParticleDef& def) {
  if (live_count_ >= settings_.max_count) return kNoParticle;
  if (!perturbation_.any()) return add_particle(def, -1);
  const uint32_t h = static_cast<uint32_t>(index_of_handle_.size());
  ParticleDef moved = def;
  moved.x += perturbation_.offset_x + perturbation_.jitter * unit_noise(perturbation_.seed, h, 0);
  moved.y += perturbation_.offset_y + perturbation_.jitter * unit_noise(perturbation_.seed, h, 1);
  return add_particle(moved, -1);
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

void ParticleSystem::destroy_lost() {
  if (!(lost_below_ < std::numeric_limits<float>::infinity())) return;
  for (int i = 0; i < store_.size(); ++i)
    if (store_.y[i] > lost_below_ && !(store_.flags[i] & kDestroyedBit)) destroy(store_.handle[i]);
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
}

// Whether the neighbour search meets the particles and the samples kept in the order it would
// meet them among all the samples near the water's box: when its grid is dense both ways.
bool ParticleSystem::search_order_kept() const {
  const WaterCells& wc = water_cells_;
  const int n = store_.size(), kept = samples_.size();
  const float h = fluid_.kernel.h;
  const bool all_dense = NeighbourGrid::dense_over(
      std::min(wc.lo_x, samples_.box_lo_x), std::min(wc.lo_y, samples_.box_lo_y),
      std::max(wc.hi_x, samples_.box_hi_x), std::max(wc.hi_y, samples_.box_hi_y),
      n + samples_.in_box, h);
  if (!all_dense) return false;
  float lo_x = wc.lo_x, lo_y = wc.lo_y, hi_x = wc.hi_x, hi_y = wc.hi_y;
  for (int i = 0; i < kept; ++i) {
    lo_x = std::min(lo_x, samples_.x[static_cast<size_t>(i)]);
    lo_y = std::min(lo_y, samples_.y[static_cast<size_t>(i)]);
    hi_x = std::max(hi_x, samples_.x[static_cast<size_t>(i)]);
    hi_y = std::max(hi_y, samples_.y[static_cast<size_t>(i)]);
  }
  return NeighbourGrid::dense_over(lo_x, lo_y, hi_x, hi_y, n + kept, h);
}

void ParticleSystem::find_pairs() {
  const int n = store_.size();
  const int nb = samples_.size();
  all_x_.resize(static_cast<size_t>(n + nb));
  all_y_.resize(static_cast<size_t>(n + nb));
  std::copy(store_.x.begin(), store_.x.end(), all_x_.begin());
  std::copy(store_.y.begin(), store_.y.end(), all_y_.begin());
  std::copy(samples_.x.begin(), samples_.x.end(), all_x_.begin() + n);
  std::copy(samples_.y.begin(), samples_.y.end(), all_y_.begin() + n);

  group_mode_.resize(groups_.size());
  for (size_t g = 0; g < groups_.size(); ++g) {
    const GroupRecord& gr = groups_[g];
    group_mode_[g] = static_cast<uint8_t>((gr.rigid() ? 1 : 0) | (gr.solid() ? 2 : 0) |
                                          ((gr.flags & (kSpring | kElastic)) ? 4 : 0));
  }
  const uint32_t* flags = store_.flags.data();
  const int32_t* group = store_.group.data();
  const uint8_t* mode = group_mode_.data();
  auto accept = [&](int i, int j) -> int {
    const uint32_t fi = flags[i], fj = flags[j];
    if (fi & fj & kWall) return -1;
    const int32_t gi = group[i], gj = group[j];
    int kind = 0;
    if (gi == gj && gi >= 0) {
      if (mode[gi] & 1) return -1;  // one rigid piece
      if (mode[gi] & 4) kind |= kPairNoDensity;
    }
    const bool apart = gi != gj && ((gi >= 0 && (mode[gi] & 2)) || (gj >= 0 && (mode[gj] & 2)));
    if (apart) kind |= kPairNoCohesion | kPairSeparate;
    if ((fi | fj) & kPowder) kind |= kPairNoCohesion;
    if (((fi | fj) & kTensile) && !(kind & kPairNoCohesion)) kind |= kPairTensile;
    if (!apart && (fi & fj & kViscous)) kind |= kPairViscous;
    if (!apart && (fi & fj & kColorMixing)) kind |= kPairMixColour;
    if (fi & fj & kPowder) kind |= kPairGranular;
    return kind;
  };
  // Most water is plain: no group, no flag beyond colour mixing. Two plain particles need none
  // of the tests above.
  plain_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) plain_[static_cast<size_t>(i)] = store_.plain(i);
  const uint8_t* plain = plain_.data();
  const float h = fluid_.kernel.h;
  grid_.build(all_x_.data(), all_y_.data(), n + nb, h);
  pairs_.clear();
  wall_pairs_.clear();
  sample_runs_ = 0;
  // About 6.3 pairs per particle at rest; room for more so the search rarely grows a list.
  pairs_.ensure(8 * n + 64);
  // The search hands each run's particles and its wall samples (n and on) apart, each in the
  // order found: the lists they go to keep the order of the search.
  grid_.search(h, n);
  const int32_t* found = grid_.neighbours();
  for (int k = 0; k < grid_.runs(); ++k) {
    const int i = grid_.run_point(k);
    const int32_t* wj = found + grid_.run_begin(k);  // the particles
    const int nw = grid_.run_end(k) - grid_.run_begin(k);
    const int ns = grid_.others_end(k) - grid_.others_begin(k);  // and the samples
    // Room for the run in each list it may go to, grown run by run as the lists always grew:
    // made room for all at once (every pair of the search), the same steps ran 6 % slower in
    // the released column of 3000, in the solver's loops over these lists (by their places
    // in memory, it seems).
    if (ns > 0 || i >= n) wall_pairs_.ensure(wall_pairs_.count + nw + ns);
    if (i >= n) {
      // A wall sample: its pairs among the samples (a level's walls hold more of those than
      // the water has) stay in the search's list, with their squared distances, for the
      // weights; then the particles it presses.
      if (ns > 0) {
        grow(sample_run_a_, sample_runs_ + 1);
        grow(sample_run_end_, sample_runs_ + 1);
        sample_run_a_[static_cast<size_t>(sample_runs_)] = i - n;
        sample_run_end_[static_cast<size_t>(sample_runs_++)] = grid_.others_end(k);
      }
      wall_pairs_.add_particles(wj, nw, i - n, flags, kWall);
      continue;
    }
    if (nw > 0) {
      // A plain particle among plain ones, the most of the water: straight into its run.
      bool all_plain = plain[i];
      for (int c = 0; c < nw; ++c) all_plain &= plain[wj[c]] != 0;
      if (all_plain) {
        pairs_.add_run(i, wj, nw, flags, kColorMixing, kPairMixColour);
      } else {
        for (int c = 0; c < nw; ++c) {
          const int kind = accept(i, wj[c]);
          if (kind >= 0) pairs_.add(i, wj[c], static_cast<uint8_t>(kind));
        }
      }
    }
    if (ns > 0 && !(flags[i] & kWall))
      wall_pairs_.add_samples(i, grid_.others_of_first() + grid_.others_begin(k), ns, n);
  }
  weigh_samples(samples_, sample_run_a_.data(), sample_run_end_.data(), sample_runs_,
                grid_.others_among_second(), n, grid_.count_among_second(), fluid_,
                grid_.d2_among_second());
  wall_pairs_.take_samples(samples_.x, samples_.y, samples_.psi);
}

// Particles in or next to an overlap this step: pressed past any water at rest when their
// last step ended, or a neighbour of one (it is pushed out by it, and would otherwise gain
// the allowance every step the overlap lasts).
void ParticleSystem::find_overlaps() {
  const ParticleStore& s = store_;
  const int n = s.size();
  overlapping_.assign(static_cast<size_t>(n), 0);
  share_.assign(static_cast<size_t>(n), 1.f);
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const bool over = s.pressed[i] > kOverlapping;
    overlapping_[static_cast<size_t>(i)] = over;
    any |= over;
  }
  // Most steps no water lies inside other water, and then its neighbours are not marked either.
  if (!any) return;
  // Marks read from a copy, so that a neighbour marked here does not mark its own neighbours.
  pressed_over_.assign(overlapping_.begin(), overlapping_.end());
  const uint8_t* over = pressed_over_.data();
  for (int run = 0; run < pairs_.runs; ++run) {
    const auto a = static_cast<size_t>(pairs_.run_a[static_cast<size_t>(run)]);
    for (int p = pairs_.run_begin(run); p < pairs_.run_end[static_cast<size_t>(run)]; ++p) {
      const auto b = static_cast<size_t>(pairs_.b[static_cast<size_t>(p)]);
      if (over[a] | over[b]) overlapping_[a] = overlapping_[b] = 1;
    }
  }
}

// The share of the correction c (px) of particle i that becomes its velocity (see the
// velocity update in run_step).
// Called for every particle twice a step, in this file only: inline, and the length of d in
// double, which gives the same bits as the library's hypotf (checked against it on 10^8 pairs,
// random bit patterns among them) without its call.
inline float ParticleSystem::velocity_share(int i, float cx, float cy) const {
  const ParticleStore& s = store_;
  const int32_t gi = s.group[i];
  if (gi >= 0 && groups_[static_cast<size_t>(gi)].rigid()) return 1.f;  // moves as its pose
  const float c2 = cx * cx + cy * cy;
  if (c2 <= 0.f) return 1.f;
  const float c_len = std::sqrt(c2);
  const float dx = safe_x_[static_cast<size_t>(i)] - s.x0[i], dy = safe_y_[static_cast<size_t>(i)] - s.y0[i];
  const double d2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
  const float limit = overlapping_[static_cast<size_t>(i)] ? std::max(0.f, -(dx * cx + dy * cy) / c_len)
                                                           : static_cast<float>(std::sqrt(d2)) + fluid_.correction_allowance;
  return c_len > limit ? limit / c_len : 1.f;
}

void ParticleSystem::place_rigid_groups() {
  for (GroupRecord& gr : groups_) {
    if (!gr.alive || !gr.rigid() || gr.handles.empty()) continue;
    match_rigid(store_, gr, index_of_handle_);
  }
}

void ParticleSystem::give_bodies_the_wall_pushes(float dt) {
  // A sample pushed the water by `push`: its body takes the opposite momentum, at the sample.
  const float k = fluid_.particle_mass / dt;
  bool any_dynamic = false;
  for (const BodyState& b : shapes_.bodies) any_dynamic |= b.dynamic;
  // Walls alone (no dynamic body near the water) take nothing, and carry no water along.
  if (!any_dynamic) {
    layer_.assign(static_cast<size_t>(store_.size()), -1);
    return;
  }
  sample_dynamic_.resize(static_cast<size_t>(samples_.size()));
  for (int i = 0; i < samples_.size(); ++i) {
    BodyState& b = shapes_.bodies[static_cast<size_t>(samples_.body[static_cast<size_t>(i)])];
    sample_dynamic_[static_cast<size_t>(i)] = b.dynamic;
    if (!b.dynamic) continue;
    const float jx = -k * px_to_m(samples_.push_x[static_cast<size_t>(i)]);
    const float jy = -k * px_to_m(samples_.push_y[static_cast<size_t>(i)]);
    b.jx += jx;
    b.jy += jy;
    b.jw += px_to_m(samples_.x[static_cast<size_t>(i)] - b.centre_x) * jy -
            px_to_m(samples_.y[static_cast<size_t>(i)] - b.centre_y) * jx;
  }
  find_layers();
}

// The water against each dynamic body: particles whose centre lies within a diameter of one
// of its samples, each counted for the first such body. They make its added mass.
void ParticleSystem::find_layers() {
  const int n = store_.size();
  layer_.assign(static_cast<size_t>(n), -1);
  const float reach2 = fluid_.spacing * fluid_.spacing;
  const float share = kAddedMassShare * fluid_.particle_mass;
  // Which samples are of dynamic bodies, from give_bodies_the_wall_pushes: read from a byte a
  // sample, not from its body's state.
  const uint8_t* __restrict dynamic = sample_dynamic_.data();
  const int32_t* __restrict pa = wall_pairs_.a.data();
  const int32_t* __restrict ps = wall_pairs_.s.data();
  int32_t* __restrict layer = layer_.data();
  for (int k = 0; k < wall_pairs_.count; ++k) {
    const int32_t p = pa[k];
    const auto si = static_cast<size_t>(ps[k]);
    if (!dynamic[si] || layer[p] >= 0) continue;
    const float dx = store_.x[p] - samples_.x[si], dy = store_.y[p] - samples_.y[si];
    if (dx * dx + dy * dy >= reach2) continue;
    const int32_t bi = samples_.body[si];
    BodyState& b = shapes_.bodies[static_cast<size_t>(bi)];
    layer[p] = bi;
    const float rx = px_to_m(store_.x[p] - b.centre_x), ry = px_to_m(store_.y[p] - b.centre_y);
    b.added_mass += share;
    b.added_inertia += share * (rx * rx + ry * ry);
  }
}

void ParticleSystem::step(float dt) { run_step(dt, false); }

int ParticleSystem::settle(int max_steps, float rest_speed, float dt) {
  if (!(dt > 0.f)) return 0;
  const int n0 = store_.size();
  if (n0 == 0) return 0;
  // 1. Each step starts from rest, so the water's pressing-apart becomes motion, never
  //    speed: a fill twice as dense as water grows to its volume without being thrown.
  int steps = 0;
  while (steps < max_steps / 2) {
    for (int i = 0; i < store_.size(); ++i) store_.vx[i] = store_.vy[i] = 0.f;
    run_step(dt, true);
    ++steps;
    float pressed = 0;
    for (float rho : density_scratch_.rho) pressed = std::max(pressed, rho * fluid_.area - 1.f);
    if (pressed < kSettledDensity) break;
  }
  // 2. Then it flows as water, a little damped, until it is still: water pushed up one side
  //    of a U-tube runs back through the bend and levels, a pool stops rocking.
  for (int i = 0; i < store_.size(); ++i) store_.vx[i] = store_.vy[i] = 0.f;
  steps += flow_to_rest(max_steps - steps, rest_speed, dt);
  // 3. Water still out of level is held by its packing: stirred loose (settle_stir.h), it
  //    levels, and comes to rest again.
  const Vec2 g = gravity_px();
  const float gx = g.x, gy = g.y;
  const float g_len = std::hypot(gx, gy);
  if (g_len <= 0.f) return steps;
  const float up_x = -gx / g_len, up_y = -gy / g_len;
  const float heat = kStirHeat * std::sqrt(g_len * fluid_.spacing);
  for (int round = 0; round < kStirRounds; ++round) {
    const int marked = stir_.find_uneven_bodies(store_, pairs_, samples_, kStirLink * fluid_.spacing,
                                                fluid_.spacing, kOutOfLevel * fluid_.radius, up_x, up_y);
    if (marked == 0) break;
    for (int k = 0; k < kStirSteps; ++k) {
      run_step(dt, true);
      ++steps;
      const float fading = 1.f - static_cast<float>(k) / static_cast<float>(kStirSteps);
      stir_.shake(store_, pairs_, round * kStirSteps + k, heat * fading, kStirFriction, fluid_.kernel.h);
      stir_.hold_under_lids(store_, up_x, up_y, dt);
    }
    steps += flow_to_rest(kStirRest, rest_speed, dt);
  }
  return steps;
}

// The world's gravity as the particles feel it, px/s^2.
Vec2 ParticleSystem::gravity_px() const {
  const b2Vec2 g = world_.GetGravity();
  return {m_to_px(g.x) * settings_.gravity_scale, m_to_px(g.y) * settings_.gravity_scale};
}

int ParticleSystem::flow_to_rest(int max_steps, float rest_speed, float dt) {
  int steps = 0, calm = 0;
  while (steps < max_steps && calm < kCalmSteps) {
    run_step(dt, true);
    ++steps;
    double speed = 0;
    for (int i = 0; i < store_.size(); ++i) {
      store_.vx[i] *= 1.f - kSettleDamping;
      store_.vy[i] *= 1.f - kSettleDamping;
      speed += std::hypot(store_.vx[i], store_.vy[i]);
    }
    calm = speed / std::max(1, store_.size()) < rest_speed ? calm + 1 : 0;
  }
  for (int i = 0; i < store_.size(); ++i) store_.vx[i] = store_.vy[i] = 0.f;
  return steps;
}

void ParticleSystem::run_step(float dt, bool held) {
  if (!(dt > 0.f)) return;

  destroy_lost();
  remove_dead();
  const int n = store_.size();
  pairs_.clear();
  wall_pairs_.clear();
  if (n == 0) return;
  ParticleStore& s = store_;
  const Vec2 g = gravity_px();
  const float gx = g.x, gy = g.y;
  const float h = fluid_.kernel.h;

  // 1. Gravity and the prediction, taken through the bodies.
  float lo_x = 1e30f, lo_y = 1e30f, hi_x = -1e30f, hi_y = -1e30f;
  for (int i = 0; i < n; ++i) {
    const bool wall = (s.flags[i] & kWall) != 0;
    if (!wall) {
      s.vx[i] += gx * dt;
      s.vy[i] += gy * dt;
    }
    const float qx = s.x[i] + s.vx[i] * dt, qy = s.y[i] + s.vy[i] * dt;
    lo_x = std::min(lo_x, std::min(s.x[i], qx));
    lo_y = std::min(lo_y, std::min(s.y[i], qy));
    hi_x = std::max(hi_x, std::max(s.x[i], qx));
    hi_y = std::max(hi_y, std::max(s.y[i], qy));
  }
  // Corrections move a particle by at most iterations * max_move beyond its prediction.
  const float reach = h + static_cast<float>(fluid_.iterations) * fluid_.max_move + 2.f;
  shapes_.gather(world_, lo_x - reach, lo_y - reach, hi_x + reach, hi_y + reach, dt, held);
  collider_.begin(fluid_.particle_mass, dt, fluid_.radius);
  safe_x_.resize(static_cast<size_t>(n));
  safe_y_.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    s.x0[i] = s.x[i];
    s.y0[i] = s.y[i];
    if (!(s.flags[i] & kWall)) {
      float qx = s.x[i] + s.vx[i] * dt, qy = s.y[i] + s.vy[i] * dt;
      if (!shapes_.shapes.empty()) collider_.predict(shapes_, s.x[i], s.y[i], qx, qy);
      s.x[i] = qx;
      s.y[i] = qy;
    }
    safe_x_[static_cast<size_t>(i)] = s.x[i];
    safe_y_[static_cast<size_t>(i)] = s.y[i];
  }

  // 2. Pairs at the predicted positions, with the wall samples of the bodies near the water.
  //    Only the samples near the water take part (water_cells.h). Where that leaves out too
  //    few to pay for the map of the water's cells, all of them do for a while (the pairs
  //    and weights come out the same either way).
  const bool sift_samples = sift_rest_ == 0;
  if (sift_samples) water_cells_.build(s.x.data(), s.y.data(), s.flags.data(), n, h, 2);
  samples_.build(shapes_, fluid_.sample_spacing, lo_x - reach, lo_y - reach, hi_x + reach,
                 hi_y + reach, sift_samples ? &water_cells_ : nullptr);
  if (sift_samples) {
    if (samples_.left_out() > 0 && !search_order_kept()) {
      samples_.build(shapes_, fluid_.sample_spacing, lo_x - reach, lo_y - reach, hi_x + reach,
                     hi_y + reach);
    }
    if (samples_.left_out() * kSiftWorthPerParticle < n) sift_rest_ = kSiftRest;
  } else {
    --sift_rest_;
  }
  find_pairs();
  find_overlaps();

  // 3. Springs and density constraints; elastic bodies pulled towards their shape.
  begin_density_step(s, pairs_, density_scratch_);
  for (int it = 0; it < fluid_.iterations; ++it) {
    if (springs_.size() > 0) {
      solve_springs(s, springs_);
      take_positions(s, density_scratch_);
    }
    solve_density(s, pairs_, wall_pairs_, fluid_, density_scratch_);
  }
  for (GroupRecord& gr : groups_) {
    if (gr.alive && !gr.rigid() && (gr.flags & kElastic))
      match_soft(s, gr, index_of_handle_, kElasticPull * gr.strength);
  }
  place_rigid_groups();

  // 4. The corrections taken through the bodies. Rigid groups then take the pose that best
  //    fits where the bodies left their particles, and that pose is taken through them again.
  if (!shapes_.shapes.empty()) {
    for (int i = 0; i < n; ++i) {
      if (s.flags[i] & kWall) continue;
      const float sx = safe_x_[static_cast<size_t>(i)], sy = safe_y_[static_cast<size_t>(i)];
      collider_.finish(shapes_, sx, sy, s.x[i], s.y[i], velocity_share(i, s.x[i] - sx, s.y[i] - sy));
    }
    bool any_rigid = false;
    for (const GroupRecord& gr : groups_) any_rigid |= gr.alive && gr.rigid();
    // A rigid group takes the pose fitted to where the bodies left its particles; that pose
    // may put a particle back into a shape (a block resting on its corner). Fitting and taking
    // the particles through the bodies alternate a few times, which turns the block about
    // its contacts as a falling block turns; what is left is lifted out as a whole: the group
    // is moved by the largest push the bodies give any of its particles, along each axis,
    // until they push none of them.
    for (int round = 0; any_rigid && round < kRigidFits; ++round) {
      place_rigid_groups();
      if (round + 1 == kRigidFits) break;
      for (const GroupRecord& gr : groups_) {
        if (!gr.alive || !gr.rigid()) continue;
        for (ParticleHandle hd : gr.handles) {
          const int i = index_of_handle_[static_cast<size_t>(hd)];
          collider_.finish(shapes_, safe_x_[static_cast<size_t>(i)], safe_y_[static_cast<size_t>(i)],
                           s.x[i], s.y[i]);
        }
      }
    }
    for (GroupRecord& gr : groups_) {
      if (!gr.alive || !gr.rigid()) continue;
      for (int round = 0; round < kRigidRounds; ++round) {
        float lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0;
        for (ParticleHandle hd : gr.handles) {
          const int i = index_of_handle_[static_cast<size_t>(hd)];
          float fx = s.x[i], fy = s.y[i];
          collider_.finish(shapes_, safe_x_[static_cast<size_t>(i)], safe_y_[static_cast<size_t>(i)], fx, fy);
          lo_x = std::min(lo_x, fx - s.x[i]);
          hi_x = std::max(hi_x, fx - s.x[i]);
          lo_y = std::min(lo_y, fy - s.y[i]);
          hi_y = std::max(hi_y, fy - s.y[i]);
        }
        const float tx = lo_x + hi_x, ty = lo_y + hi_y;
        if (std::fabs(tx) + std::fabs(ty) < kRigidAgreement) break;
        // By position alone (the start moves along): the lift holds the block out of the
        // shape but gives it no speed, which the fits' turning already accounts for.
        for (ParticleHandle hd : gr.handles) {
          const int i = index_of_handle_[static_cast<size_t>(hd)];
          s.x[i] += tx;
          s.y[i] += ty;
          s.x0[i] += tx;
          s.y0[i] += ty;
        }
      }
    }
  }

  // 5. Velocities from the step's displacement, then viscosity and colours.
  //
  //    The displacement is the prediction d = p - x0 plus the corrections c = x - p. Water that
  //    already lay inside other water when the step began (drops placed into each other, a
  //    geyser feeding a blocked mouth, a fill denser than water) is moved apart by c in full,
  //    but c would also become a speed of |c| / dt, up to iterations * max_move a step: 1000
  //    px/s of spray out of nothing, and again every step until it is apart. So how much of c
  //    becomes velocity is limited, c' = c * min(1, L / |c|):
  //      - a particle that ended its last step pressed more than any water at rest is
  //        (pressed > kOverlapping), and its neighbours, only have their own motion into the
  //        correction stopped,
  //        L = max(0, -d . c / |c|): it comes out of the overlap by position alone;
  //      - any other may gain a little more than it takes to stop it, L = |d| + a (a =
  //        correction_allowance), so a body of water meeting another at speed is stopped and
  //        thrown back as a splash, and the small corrections of water at rest are never
  //        touched.
  //    Then v = (d + c') / dt. What the bodies take off the corrections reaches them at the
  //    same share, as do the samples' pushes: a body gets back the momentum the water gained.
  const float inv_dt = 1.f / dt;
  const float max_speed = kMaxRadiiPerStep * h * inv_dt;
  for (int i = 0; i < n; ++i) {
    if (s.flags[i] & kWall) {
      s.x[i] = s.x0[i];
      s.y[i] = s.y0[i];
      s.vx[i] = s.vy[i] = 0.f;
      continue;
    }
    const float px = safe_x_[static_cast<size_t>(i)], py = safe_y_[static_cast<size_t>(i)];
    const float dx = px - s.x0[i], dy = py - s.y0[i];
    const float k = velocity_share(i, s.x[i] - px, s.y[i] - py);
    share_[static_cast<size_t>(i)] = k;
    const float cx = k * (s.x[i] - px), cy = k * (s.y[i] - py);
    s.pressed[i] = density_scratch_.rho.empty() ? 0.f : density_scratch_.rho[static_cast<size_t>(i)] * fluid_.area - 1.f;
    float vx = (dx + cx) * inv_dt, vy = (dy + cy) * inv_dt;
    const float sp2 = vx * vx + vy * vy;
    if (sp2 > max_speed * max_speed) {
      const float k = max_speed / std::sqrt(sp2);
      vx *= k;
      vy *= k;
    }
    s.vx[i] = vx;
    s.vy[i] = vy;
  }
  hand_pushes_to_samples(wall_pairs_, share_, samples_);
  apply_viscosity(s, pairs_, wall_pairs_, samples_, fluid_, dt, viscosity_scratch_);
  mix_colours(s, pairs_);

  // 6. The bodies take what the water did to them.
  if (!held) {
    give_bodies_the_wall_pushes(dt);
    shapes_.apply_impulses();
    shapes_.remember_poses(world_);
  }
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

void ParticleSystem::gather_by_speed(uint32_t mask, int category, float speed, std::vector<float>& slow_xy,
                                     std::vector<float>& fast_xy) const {
  slow_xy.clear();
  fast_xy.clear();
  const float limit = speed * speed;
  const int n = store_.size();
  for (int i = 0; i < n; ++i) {
    const uint32_t f = store_.flags[i];
    if ((f & kDestroyedBit) || (f & mask) != mask || store_.category[i] != category) continue;
    const float v2 = store_.vx[i] * store_.vx[i] + store_.vy[i] * store_.vy[i];
    std::vector<float>& out = v2 > limit ? fast_xy : slow_xy;
    out.push_back(store_.x[i]);
    out.push_back(store_.y[i]);
  }
}

uint64_t ParticleSystem::fingerprint() const {
  Fnv hash;
  const int n = store_.size();
  for (int i = 0; i < n; ++i) {
    if (store_.flags[i] & kDestroyedBit) continue;
    const float v[5] = {store_.x[i], store_.y[i], store_.vx[i], store_.vy[i], store_.alpha[i]};
    const uint8_t rgb[3] = {store_.r[i], store_.g[i], store_.b[i]};
    hash.add(v, sizeof v);
    hash.add(rgb, sizeof rgb);
  }
  hash.add(&live_count_, sizeof live_count_);
  return hash.h;
}

void ParticleSystem::clear() {
  store_.clear();
  index_of_handle_.clear();
  live_count_ = 0;
  has_dead_ = false;
  groups_.clear();
  springs_.clear();
  pairs_.clear();
  wall_pairs_.clear();
  shapes_.forget_poses();
  sift_rest_ = 0;
}

}  // namespace dp::particles
