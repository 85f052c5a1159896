/*
 * Paints a Box2D world and its particles into an RGBA buffer in memory and writes that buffer as a
 * PNG. draw_scene converts body shapes from metres to px and hands them to disc and polygon, which
 * test pixel centres and set pixels through dot. The bounds check in dot clips both shapes at the
 * picture's edges. The PNG is put together in memory first, so the file is written in one go.
 */
#include "support/scene_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/units.h"

namespace dp::support {

namespace {

// --- A minimal PNG writer: one IDAT of stored (uncompressed) deflate blocks. ---
uint32_t crc32(const uint8_t* d, size_t n, uint32_t crc = 0xffffffffu) {
  for (size_t i = 0; i < n; ++i) {
    crc ^= d[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  // Returned without the final inversion, which chunk applies.
  return crc;
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  // The length counts the data alone, while the checksum covers the four type letters and the
  // data.
  put32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> td(type, type + 4);
  td.insert(td.end(), data.begin(), data.end());
  out.insert(out.end(), td.begin(), td.end());
  put32(out, crc32(td.data(), td.size()) ^ 0xffffffffu);
}
bool write_png_file(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(h) * (w * 4 + 1));
  for (int y = 0; y < h; ++y) {
    // Each row starts with its filter byte; 0 means the pixels follow unfiltered.
    raw.push_back(0);
    raw.insert(raw.end(), rgba.begin() + static_cast<long>(y) * w * 4,
               rgba.begin() + static_cast<long>(y + 1) * w * 4);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  // The Adler-32 checksum that closes the zlib stream, taken over the raw rows with their filter
  // bytes and not over the block headers.
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521u;
    b = (b + a) % 65521u;
  }
  for (size_t pos = 0; pos < raw.size();) {
    // A stored block holds at most 65535 bytes. A 1280 x 768 picture has 768 * 5121 = 3932928 raw
    // bytes, so it takes 60 full blocks and a last one of 828, the one flagged 1.
    const size_t len = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + len == raw.size() ? 1 : 0);
    // The length and its complement go low byte first, unlike the big-endian numbers put32 writes.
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
  // 8 bits per channel, colour type 6 (RGBA), then the standard compression and filter methods and
  // no interlacing.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose comes first so that the file is closed even after a short write; it also reports a
  // failed flush of buffered data.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

Picture::Picture(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h * 4) {}

void Picture::clear(uint8_t r, uint8_t g, uint8_t b) {
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r; px[i + 1] = g; px[i + 2] = b; px[i + 3] = 255;
  }
}

void Picture::dot(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = r; p[1] = g; p[2] = b; p[3] = 255;
}

void Picture::disc(float cx, float cy, float rad, uint8_t r, uint8_t g, uint8_t b) {
  // Converting a NaN or a huge float to int is undefined, so such centres are dropped before the
  // casts below.
  if (!std::isfinite(cx) || !std::isfinite(cy) || cx < -rad || cy < -rad || cx > width + rad ||
      cy > height + rad)
    return;
  for (int y = static_cast<int>(cy - rad); y <= static_cast<int>(cy + rad) + 1; ++y)
    for (int x = static_cast<int>(cx - rad); x <= static_cast<int>(cx + rad) + 1; ++x) {
      // Distances run from the pixel's centre: a disc of radius 1 at (2, 2) fills the four pixels
      // 1 and 2 in x and y.
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      if (dx * dx + dy * dy <= rad * rad) dot(x, y, r, g, b);
    }
}

void Picture::polygon(const std::vector<b2Vec2>& v, uint8_t r, uint8_t g, uint8_t b) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto& p : v) { x0 = std::min(x0, p.x); y0 = std::min(y0, p.y); x1 = std::max(x1, p.x); y1 = std::max(y1, p.y); }
  // Cutting the bounding box to the picture keeps a wall that reaches far outside from costing
  // more than the visible area.
  x0 = std::max(x0, -1.f); y0 = std::max(y0, -1.f);
  x1 = std::min(x1, static_cast<float>(width)); y1 = std::min(y1, static_cast<float>(height));
  for (int y = static_cast<int>(y0); y <= static_cast<int>(y1) + 1; ++y)
    for (int x = static_cast<int>(x0); x <= static_cast<int>(x1) + 1; ++x) {
      const b2Vec2 q(x + 0.5f, y + 0.5f);
      bool in = true;
      for (size_t i = 0; i < v.size() && in; ++i) {
        // The cross product is the distance from the edge times its length, so a pixel centre may
        // lie up to half a px outside. This works for convex corners in the order Box2D stores
        // them.
        const b2Vec2 a = v[i], c = v[(i + 1) % v.size()];
        in = b2Cross(c - a, q - a) >= -0.5f * (c - a).Length();
      }
      if (in) dot(x, y, r, g, b);
    }
}

bool Picture::write_png(const std::string& path) const { return write_png_file(path, px, width, height); }

void draw_scene(Picture& c, b2World& world, const particles::ParticleSystem& ps, float radius,
                bool colours) {
  c.clear(20, 24, 32);
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    const bool moving = b->GetType() != b2_staticBody;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      if (f->GetShape()->GetType() == b2Shape::e_circle) {
        auto* s = static_cast<b2CircleShape*>(f->GetShape());
        const b2Vec2 w = b2Mul(b->GetTransform(), s->m_p);
        c.disc(m_to_px(w.x), m_to_px(w.y), m_to_px(s->m_radius), 230, 150, 60);
        continue;
      }
      // Edge and chain shapes are not drawn.
      if (f->GetShape()->GetType() != b2Shape::e_polygon) continue;
      auto* p = static_cast<b2PolygonShape*>(f->GetShape());
      std::vector<b2Vec2> v;
      for (int i = 0; i < p->m_count; ++i) {
        const b2Vec2 w = b2Mul(b->GetTransform(), p->m_vertices[i]);
        v.push_back(b2Vec2(m_to_px(w.x), m_to_px(w.y)));
      }
      if (moving) c.polygon(v, 230, 150, 60);
      else c.polygon(v, 120, 120, 130);
    }
  }
  std::vector<float> xy;
  std::vector<uint8_t> rgba;
  ps.gather(0, 1, xy, rgba);
  for (size_t i = 0; i < xy.size(); i += 2) {
    // Each particle has two floats in xy and four bytes in rgba, so the colour starts at twice the
    // index: the second particle has i = 2 and byte 4.
    const uint8_t* col = &rgba[i * 2];
    if (colours) c.disc(xy[i], xy[i + 1], radius, col[0], col[1], col[2]);
    else c.disc(xy[i], xy[i + 1], radius, 60, 170, 255);
  }
}

}  // namespace dp::support
