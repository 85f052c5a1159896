// The smoothing kernel of the liquid: how much a neighbour at distance r counts.
//
// The Wendland C2 kernel in 2D (Wendland 1995; Dehnen and Aly 2012), with support radius h
// (room px), normalised so that its integral over the plane is 1:
//
//     W(r) = 7 / (4 pi h^2) (1 - q)^4 (1 + 4 q),        q = r / h < 1.
//
// It is smooth and has no pairing instability, and the same function gives the densities and
// their gradients, so the pressure moves particles exactly along the gradient of the density
// it corrects. For a pair a, b with d = p_b - p_a and r = |d|,
//
//     dW/dr = -7 / (4 pi h^2) 20 q (1 - q)^3 / h,
//     grad_a W(p_a - p_b) = -dW/dr d / r = g d,   g = 35 / (pi h^4) (1 - q)^3,
//
// which points from a towards b; grad_b W = -grad_a W.
#pragma once
#include <cmath>

namespace dp::particles {

struct Kernel {
  float h = 32, h2 = 1024, inv_h = 1.f / 32;
  float w_scale = 0;  // 7 / (4 pi h^2)
  float g_scale = 0;  // 35 / (pi h^4)

  Kernel() : Kernel(32) {}
  explicit Kernel(float support) {
    h = support;
    h2 = h * h;
    inv_h = 1.f / h;
    const double hd = h;
    w_scale = static_cast<float>(7.0 / (4.0 * M_PI * hd * hd));
    g_scale = static_cast<float>(35.0 / (M_PI * hd * hd * hd * hd));
  }
  // W at distance r (0 beyond the support).
  float w(float r) const {
    const float e = 1.f - r * inv_h;
    if (e <= 0.f) return 0.f;
    const float e2 = e * e;
    return w_scale * e2 * e2 * (1.f + 4.f * (1.f - e));
  }
  float w2(float r2) const { return r2 < h2 ? w(std::sqrt(r2)) : 0.f; }
  // g of the gradient grad_a W = g d at distance r (0 beyond the support).
  float grad(float r) const {
    const float e = 1.f - r * inv_h;
    return e > 0.f ? g_scale * e * e * e : 0.f;
  }
};

}  // namespace dp::particles
