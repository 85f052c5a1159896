// Writes a few PNG frames of the particle liquid: a basin of water whose gate opens over a
// tilting plank (the drawn line's material: density 4, friction 2, a polyline of 4 px strips).
// The water should flow, splash a little, and come to rest in the catch tray below.
//
//   tool_particle_clip [--scene pour|geyser|blocks] [OUT_DIR] [FRAMES...]
//                      (default: pour, ., frames 1 60 120 240 480 900)
//
// pour: the gate opens at frame 60. geyser: a drop every 2 frames at (5, -300) px/s from
// (243, 585) onto the plank, 1001 drops. blocks: three soft blocks (spring, elastic, viscous)
// and a rigid one dropped into a tray.
//
// Each particle is drawn as a filled disc of its radius; static bodies grey, dynamic orange.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/particles/particle_system.h"
#include "platform/units.h"

namespace {

using dp::px_to_m;
using dp::m_to_px;

constexpr int kWidth = 1280, kHeight = 768;

// --- A minimal PNG writer: one IDAT of stored (uncompressed) deflate blocks. ---
uint32_t crc32(const uint8_t* d, size_t n, uint32_t crc = 0xffffffffu) {
  for (size_t i = 0; i < n; ++i) {
    crc ^= d[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc;
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> td(type, type + 4);
  td.insert(td.end(), data.begin(), data.end());
  out.insert(out.end(), td.begin(), td.end());
  put32(out, crc32(td.data(), td.size()) ^ 0xffffffffu);
}
bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(h) * (w * 4 + 1));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgba.begin() + static_cast<long>(y) * w * 4,
               rgba.begin() + static_cast<long>(y + 1) * w * 4);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521u;
    b = (b + a) % 65521u;
  }
  for (size_t pos = 0; pos < raw.size();) {
    const size_t len = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + len == raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(len));
    z.push_back(static_cast<uint8_t>(len >> 8));
    z.push_back(static_cast<uint8_t>(~len));
    z.push_back(static_cast<uint8_t>(~len >> 8));
    z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + len));
    pos += len;
  }
  put32(z, (b << 16) | a);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, static_cast<uint32_t>(w));
  put32(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

// --- Drawing into an RGBA buffer. ---
struct Canvas {
  std::vector<uint8_t> px = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4);
  void clear(uint8_t r, uint8_t g, uint8_t b) {
    for (size_t i = 0; i < px.size(); i += 4) {
      px[i] = r; px[i + 1] = g; px[i + 2] = b; px[i + 3] = 255;
    }
  }
  void dot(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    uint8_t* p = &px[(static_cast<size_t>(y) * kWidth + x) * 4];
    p[0] = r; p[1] = g; p[2] = b; p[3] = 255;
  }
  void disc(float cx, float cy, float rad, uint8_t r, uint8_t g, uint8_t b) {
    for (int y = static_cast<int>(cy - rad); y <= static_cast<int>(cy + rad) + 1; ++y)
      for (int x = static_cast<int>(cx - rad); x <= static_cast<int>(cx + rad) + 1; ++x) {
        const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        if (dx * dx + dy * dy <= rad * rad) dot(x, y, r, g, b);
      }
  }
  // Convex polygon (room px), filled.
  void polygon(const std::vector<b2Vec2>& v, uint8_t r, uint8_t g, uint8_t b) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& p : v) { x0 = std::min(x0, p.x); y0 = std::min(y0, p.y); x1 = std::max(x1, p.x); y1 = std::max(y1, p.y); }
    for (int y = static_cast<int>(y0); y <= static_cast<int>(y1) + 1; ++y)
      for (int x = static_cast<int>(x0); x <= static_cast<int>(x1) + 1; ++x) {
        const b2Vec2 q(x + 0.5f, y + 0.5f);
        bool in = true;
        for (size_t i = 0; i < v.size() && in; ++i) {
          const b2Vec2 a = v[i], c = v[(i + 1) % v.size()];
          in = b2Cross(c - a, q - a) >= -0.5f * (c - a).Length();
        }
        if (in) dot(x, y, r, g, b);
      }
  }
};

// A static or dynamic strip of 4 px from a to b (room px), on its upper side as the drawn line.
void add_strip(b2Body* body, b2Vec2 a, b2Vec2 b, float density, float friction) {
  const b2Vec2 d = b - a;
  b2Vec2 n(d.y, -d.x);
  n.Normalize();
  if (n.y > 0) n = -n;  // upper side (y down)
  b2Vec2 pts[4] = {a, b, b + 4.f * n, a + 4.f * n};
  for (auto& p : pts) p = body->GetLocalPoint(b2Vec2(px_to_m(p.x), px_to_m(p.y)));
  b2PolygonShape shape;
  shape.Set(pts, 4);
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.density = density;
  fd.friction = friction;
  body->CreateFixture(&fd);
}

void draw_world(Canvas& c, b2World& world) {
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    const bool dyn = b->GetType() == b2_dynamicBody;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      if (f->GetShape()->GetType() != b2Shape::e_polygon) continue;
      auto* p = static_cast<b2PolygonShape*>(f->GetShape());
      std::vector<b2Vec2> v;
      for (int i = 0; i < p->m_count; ++i) {
        const b2Vec2 w = b2Mul(b->GetTransform(), p->m_vertices[i]);
        v.push_back(b2Vec2(m_to_px(w.x), m_to_px(w.y)));
      }
      if (dyn) c.polygon(v, 230, 150, 60);
      else c.polygon(v, 120, 120, 130);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  namespace dpp = dp::particles;
  std::string scene = "pour";
  int arg = 1;
  if (argc > 2 && std::string(argv[1]) == "--scene") {
    scene = argv[2];
    arg = 3;
  }
  if (scene != "pour" && scene != "geyser" && scene != "blocks") {
    std::fprintf(stderr, "unknown scene %s (pour, geyser or blocks)\n", scene.c_str());
    return 2;
  }
  std::string out_dir = argc > arg ? argv[arg] : ".";
  std::vector<int> frames;
  for (int i = arg + 1; i < argc; ++i) frames.push_back(std::atoi(argv[i]));
  if (frames.empty()) frames = {1, 60, 120, 240, 480, 900};
  int last = 0;
  for (int f : frames) last = std::max(last, f);

  b2World world(b2Vec2(0, dp::kGravity));
  b2BodyDef sd;
  b2Body* ground = world.CreateBody(&sd);
  // The basin, top left: floor and walls of 4 px strips.
  add_strip(ground, {100, 320}, {420, 320}, 0, 0.5f);
  add_strip(ground, {96, 100}, {96, 324}, 0, 0.5f);
  // Its gate, a wall on the right that is taken away after a second.
  b2Body* gate = world.CreateBody(&sd);
  add_strip(gate, {424, 120}, {424, 324}, 0, 0.5f);
  // The catch tray at the bottom.
  add_strip(ground, {200, 740}, {1200, 740}, 0, 0.5f);
  add_strip(ground, {196, 560}, {196, 744}, 0, 0.5f);
  add_strip(ground, {1204, 560}, {1204, 744}, 0, 0.5f);
  // The plank: a tilted polyline of strips, free to turn on a pin at its middle.
  b2BodyDef pd;
  pd.type = b2_dynamicBody;
  pd.position.Set(px_to_m(640), px_to_m(480));
  b2Body* plank = world.CreateBody(&pd);
  const b2Vec2 line[] = {{440, 420}, {560, 450}, {680, 480}, {800, 510}, {900, 535}};
  for (int i = 0; i + 1 < 5; ++i) add_strip(plank, line[i], line[i + 1], 4.f, 2.f);
  b2RevoluteJointDef jd;
  jd.Initialize(ground, plank, b2Vec2(px_to_m(640), px_to_m(480)));
  jd.enableLimit = true;
  jd.lowerAngle = -0.6f;
  jd.upperAngle = 0.35f;
  world.CreateJoint(&jd);

  dpp::ParticleSystem ps(world);
  dpp::Settings st;
  st.radius = 8;
  st.max_count = 100000;
  st.density = 2;
  ps.apply_settings(st);
  // Basin fill: rows 8 px apart, particles 16 px apart, 16 px from the walls.
  if (scene == "pour") {
    for (float y = 140; y < 310; y += 8)
      for (float x = 116; x < 410; x += 16) {
        dpp::ParticleDef d;
        d.flags = dpp::kColorMixing;
        d.x = x;
        d.y = y;
        ps.create(d);
      }
  } else if (scene == "blocks") {
    const struct { float x, y; uint8_t r, g, b; uint32_t group_flags, flags; } blocks[] = {
        {400, 100, 255, 60, 60, dpp::kSolidGroup, dpp::kSpring | dpp::kElastic | dpp::kViscous},
        {700, 100, 60, 60, 255, dpp::kSolidGroup, dpp::kSpring | dpp::kElastic | dpp::kViscous},
        {550, 330, 255, 255, 60, dpp::kSolidGroup, dpp::kSpring | dpp::kElastic | dpp::kViscous},
        {950, 150, 60, 220, 60, dpp::kRigidGroup, dpp::kColorMixing},
    };
    for (const auto& b : blocks) {
      dpp::GroupDef g;
      g.x = b.x;
      g.y = b.y;
      g.half_w = g.half_h = 60;
      g.r = b.r;
      g.g = b.g;
      g.b = b.b;
      g.group_flags = b.group_flags;
      g.flags = b.flags;
      g.angle_deg = b.group_flags == dpp::kRigidGroup ? 30.f : 0.f;
      ps.create_group(g);
    }
  }
  std::printf("particles: %d\n", ps.count());

  Canvas c;
  std::vector<float> xy;
  for (int frame = 1; frame <= last; ++frame) {
    if ((frame == 60 || scene != "pour") && gate) {
      world.DestroyBody(gate);
      gate = nullptr;
    }
    if (scene == "geyser" && frame % 2 == 0 && frame <= 2002) {
      dpp::ParticleDef d;
      d.x = 243;
      d.y = 585;
      d.vx = 5;
      d.vy = -300;
      ps.create(d);
    }
    world.Step(1.f / 60.f, dp::kVelocityIterations, dp::kPositionIterations);
    ps.step(1.f / 60.f);
    bool shot = false;
    for (int f : frames) shot |= f == frame;
    if (!shot) continue;
    c.clear(20, 24, 32);
    draw_world(c, world);
    std::vector<uint8_t> rgba;
    ps.gather(0, 1, xy, rgba);
    const bool white = scene != "blocks";
    for (size_t i = 0; i < xy.size(); i += 2) {
      const uint8_t* col = &rgba[i * 2];
      if (white) c.disc(xy[i], xy[i + 1], st.radius, 60, 170, 255);
      else c.disc(xy[i], xy[i + 1], st.radius, col[0], col[1], col[2]);
    }
    const std::string path =
        out_dir + "/particle_clip_" + scene + "_" + std::to_string(frame) + ".png";
    if (!write_png(path, c.px, kWidth, kHeight)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("frame %d: %s (%d particles, plank at %.1f degrees)\n", frame, path.c_str(),
                ps.count(), plank->GetAngle() * 57.2958f);
  }
  return 0;
}
