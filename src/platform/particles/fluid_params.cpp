#include "platform/particles/fluid_params.h"

#include <algorithm>
#include <cmath>

namespace dp::particles {

namespace {

// Sum of W over a hexagonal lattice of the given spacing, the origin included.
float lattice_density(const Kernel& k, float spacing) {
  float rho = 0;
  const int reach = static_cast<int>(k.h / spacing) + 2;
  for (int j = -reach; j <= reach; ++j)
    for (int i = -reach; i <= reach; ++i) {
      const float px = (static_cast<float>(i) + 0.5f * static_cast<float>(j)) * spacing;
      const float py = static_cast<float>(j) * spacing * 0.8660254f;
      rho += k.w2(px * px + py * py);
    }
  return rho;
}

// The denominator of lambda on that lattice: sum over the neighbours of |grad W|^2 times A^2.
float lattice_denominator(const Kernel& k, float spacing, float area) {
  float s2 = 0;
  const int reach = static_cast<int>(k.h / spacing) + 2;
  for (int j = -reach; j <= reach; ++j)
    for (int i = -reach; i <= reach; ++i) {
      if (i == 0 && j == 0) continue;
      const float px = (static_cast<float>(i) + 0.5f * static_cast<float>(j)) * spacing;
      const float py = static_cast<float>(j) * spacing * 0.8660254f;
      const float r = std::sqrt(px * px + py * py);
      const float g = k.grad(r) * r;
      s2 += g * g;
    }
  return s2 * area * area;
}

// How much a row of wall samples `spacing` apart, each weighted by Akinci's volume, adds to the
// density of a particle lying `gap` from it, averaged over where along the row it lies; and how
// much a water surface's missing other half (a square lattice of the particle spacing mirrored
// beyond the wall) would have added. Their ratio is the gain that makes a wall stand for
// exactly the water it replaces, so water rests against it with its centres a radius off.
float wall_gain(const Kernel& k, float sample_spacing, float particle_spacing, float gap,
                float rest_density) {
  const int reach = static_cast<int>(k.h / sample_spacing) + 2;
  float line = 0;
  for (int i = -reach; i <= reach; ++i) {
    const float d = static_cast<float>(i) * sample_spacing;
    line += k.w(std::fabs(d));
  }
  const float psi = rest_density / line;
  float sampled = 0;
  const int offsets = 8;
  for (int o = 0; o < offsets; ++o) {
    const float shift = sample_spacing * static_cast<float>(o) / offsets;
    for (int i = -reach; i <= reach; ++i) {
      const float d = static_cast<float>(i) * sample_spacing + shift;
      sampled += psi * k.w2(d * d + gap * gap);
    }
  }
  sampled /= offsets;
  float missing = 0;
  const int rows = static_cast<int>(k.h / particle_spacing) + 2;
  for (int j = 0; j < rows; ++j) {
    const float dy = 2.f * gap + static_cast<float>(j) * particle_spacing;
    for (int i = -rows; i <= rows; ++i) {
      const float dx = static_cast<float>(i) * particle_spacing;
      missing += k.w2(dx * dx + dy * dy);
    }
  }
  return sampled > 0 ? missing / sampled : 1.f;
}

}  // namespace

FluidParams make_fluid_params(const Settings& s) {
  FluidParams fp;
  fp.radius = std::max(s.radius, 0.5f);
  fp.spacing = 2.f * fp.radius;
  fp.kernel = Kernel(4.f * fp.radius);
  fp.self_weight = fp.kernel.w(0);
  // Rest lattice: hexagonal with (2 r)^2 per particle, (sqrt(3) / 2) a^2 = 4 r^2.
  const float hex = fp.spacing * std::sqrt(2.f / std::sqrt(3.f));
  fp.rest_density = lattice_density(fp.kernel, hex);
  fp.area = 1.f / fp.rest_density;
  const float denominator = lattice_denominator(fp.kernel, hex, fp.area);
  // Four iterations a step keep a 480 px column within 2 % of its volume; fewer let deep
  // water sag, more make it stiff enough to jam in narrow tubes.
  fp.iterations = 4;
  // lambda = -C / (|grad C|^2 + epsilon): a small epsilon keeps the response soft enough
  // that a particle pressed from one side is not thrown.
  fp.epsilon = 0.05f * denominator;
  fp.denominator = denominator + fp.epsilon;
  // Artificial pressure s_corr = -k (W(r) / W(dq))^4 with dq = 0.3 h pushes a pair closer
  // than that apart, even where the water is not pressed. Water goes without it: the
  // unilateral constraint already keeps it from clumping, and the push drove a stream one
  // particle wide (a geyser's jet) ever faster along itself. Only groups that must stay apart
  // (solid groups of two kinds) use the term.
  fp.lambda_unit = 1.f / denominator;  // lambda of a particle pressed to twice its density
  fp.scorr_k = 0.f;
  fp.separate_k = 0.2f * fp.lambda_unit;
  fp.scorr_w = fp.kernel.w(0.3f * fp.kernel.h);
  fp.max_move = 0.25f * fp.spacing;
  fp.correction_allowance = 0.1f * fp.spacing;
  fp.sample_spacing = 0.5f * fp.spacing;
  fp.boundary_gain = wall_gain(fp.kernel, fp.sample_spacing, fp.spacing, fp.radius, fp.rest_density);
  // Viscosity: a tenth of the neighbourhood's relative velocity a step takes the jitter out of
  // still water and leaves flows running (a dam's front moves as fast as with none). The
  // wall's drag is what calms a sloshing tray within a few periods.
  fp.xsph = 0.1f * std::clamp(s.damping, 0.f, 10.f);
  fp.viscous = 0.3f;
  fp.granular = 0.2f;
  fp.wall_drag = 0.15f;
  const float diameter_m = 2.f * fp.radius / 32.f;
  fp.particle_mass = std::max(s.density, 1e-4f) * diameter_m * diameter_m;
  return fp;
}

}  // namespace dp::particles
