#include "platform/render/sprite_cache.h"

#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace dp {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'D', 'P', 'S', 'P', 'R', 'C', '0', '1'};
constexpr uint32_t kFormat = 1;
constexpr int kMaxSide = 8192;          // as the sprite index allows
constexpr uint32_t kMaxNameBytes = 4096;

// FNV-1a, for the content key (a few hundred kilobytes of files).
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  void add_u64(uint64_t v) { add(&v, sizeof v); }
};

}  // namespace

// Four independent multiply-xor lanes over 8-byte words: fast enough for megabytes of pixels
// at every start.
uint64_t SpriteCache::checksum(const unsigned char* p, size_t n) {
  uint64_t lane[4] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                      0x27d4eb2f165667c5ull};
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, p + i + 8 * k, 8);
      lane[k] = (lane[k] ^ w) * 0x100000001b3ull;
      lane[k] ^= lane[k] >> 29;
    }
  }
  Fnv tail;
  tail.add(p + i, n - i);
  Fnv all;
  for (uint64_t l : lane) all.add_u64(l);
  all.add_u64(tail.h);
  all.add_u64(n);
  return all.h;
}

namespace {

std::string entry_key(const std::string& frame_file, int w, int h) {
  return frame_file + '|' + std::to_string(w) + 'x' + std::to_string(h);
}

void put_u32(std::string* out, uint32_t v) { out->append(reinterpret_cast<const char*>(&v), 4); }

// Reads from a byte range; every read checks the bytes left.
struct Reader {
  const unsigned char* p;
  size_t left;
  bool u32(uint32_t* v) {
    if (left < 4) return false;
    std::memcpy(v, p, 4);
    p += 4;
    left -= 4;
    return true;
  }
  bool bytes(void* out, size_t n) {
    if (left < n) return false;
    std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
  }
};

}  // namespace

uint64_t SpriteCache::content_key(const std::string& sprites_dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& d : fs::directory_iterator(sprites_dir, ec))
    if (d.is_regular_file(ec)) files.push_back(d.path());
  std::sort(files.begin(), files.end());
  Fnv h;
  h.add_u64(kFormat);
  // Another SDL_image may rasterise the same SVG differently.
  const SDL_version* img = IMG_Linked_Version();
  const uint64_t img_version = (uint64_t{img->major} << 16) | (uint64_t{img->minor} << 8) | img->patch;
  h.add_u64(img_version);
  std::vector<char> buf;
  for (const fs::path& f : files) {
    const std::string name = f.filename().string();
    h.add_u64(name.size());
    h.add(name.data(), name.size());
    std::ifstream in(f, std::ios::binary);
    buf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    h.add_u64(buf.size());
    h.add(buf.data(), buf.size());
  }
  return h.h;
}

std::string SpriteCache::file_name(uint64_t key) {
  char name[40];
  std::snprintf(name, sizeof name, "sprites-%016llx.bin", static_cast<unsigned long long>(key));
  return name;
}

bool SpriteCache::read(const std::string& cache_dir, uint64_t key) {
  frames_.clear();
  const fs::path path = fs::path(cache_dir) / file_name(key);
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<unsigned char> data;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= static_cast<long>(sizeof kMagic + 8 + 4 + 8) && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    data.resize(static_cast<size_t>(size));
    ok = std::fread(data.data(), 1, data.size(), f) == data.size();
  }
  std::fclose(f);
  if (!ok) return false;

  // The checksum stands in the last 8 bytes and covers everything before them.
  const size_t body = data.size() - 8;
  uint64_t stored_sum;
  std::memcpy(&stored_sum, data.data() + body, 8);
  if (checksum(data.data(), body) != stored_sum) return false;

  Reader r{data.data(), body};
  char magic[sizeof kMagic];
  uint64_t stored_key;
  uint32_t count;
  if (!r.bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
  if (!r.bytes(&stored_key, 8) || stored_key != key || !r.u32(&count)) return false;
  std::map<std::string, Surface> frames;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t name_len, w, h;
    if (!r.u32(&name_len) || name_len == 0 || name_len > kMaxNameBytes) return false;
    std::string name(name_len, '\0');
    if (!r.bytes(name.data(), name_len) || !r.u32(&w) || !r.u32(&h)) return false;
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
    const size_t bytes = size_t{w} * h * 4;
    if (r.left < bytes) return false;
    Surface s(static_cast<int>(w), static_cast<int>(h));
    r.bytes(s.data(), bytes);
    frames.insert_or_assign(std::move(name), std::move(s));
  }
  if (r.left != 0) return false;
  frames_ = std::move(frames);
  return true;
}

std::optional<Surface> SpriteCache::take(const std::string& frame_file, int w, int h) {
  auto it = frames_.find(entry_key(frame_file, w, h));
  if (it == frames_.end() || it->second.width() != w || it->second.height() != h) return std::nullopt;
  Surface s = std::move(it->second);
  frames_.erase(it);
  return s;
}

void SpriteCache::put(const std::string& frame_file, const Surface& frame) {
  to_write_[entry_key(frame_file, frame.width(), frame.height())] = &frame;
}

bool SpriteCache::write(const std::string& cache_dir, uint64_t key) const {
  std::error_code ec;
  fs::create_directories(cache_dir, ec);
  std::string head(kMagic, sizeof kMagic);
  head.append(reinterpret_cast<const char*>(&key), 8);
  put_u32(&head, static_cast<uint32_t>(to_write_.size()));
  std::string data = head;
  size_t total = head.size();
  for (const auto& [name, s] : to_write_) total += 12 + name.size() + s->byte_size();
  data.reserve(total + 8);
  for (const auto& [name, s] : to_write_) {
    put_u32(&data, static_cast<uint32_t>(name.size()));
    data += name;
    put_u32(&data, static_cast<uint32_t>(s->width()));
    put_u32(&data, static_cast<uint32_t>(s->height()));
    data.append(reinterpret_cast<const char*>(s->data()), s->byte_size());
  }
  const uint64_t sum = checksum(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  data.append(reinterpret_cast<const char*>(&sum), 8);

  const fs::path path = fs::path(cache_dir) / file_name(key);
  // A name of this process's own: two games starting at once do not write into one file.
  const fs::path tmp = path.string() + ".tmp" + std::to_string(getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = std::fclose(f) == 0 && ok;
  // No fsync: a file cut short by a crash fails its checksum and is made again.
  if (ok) fs::rename(tmp, path, ec);
  if (!ok || ec) {
    fs::remove(tmp, ec);
    return false;
  }
  // The files of older content are of no more use.
  const std::string own = path.filename().string();
  for (const fs::directory_entry& d : fs::directory_iterator(cache_dir, ec)) {
    const std::string n = d.path().filename().string();
    if (n != own && n.rfind("sprites-", 0) == 0 && n.size() == own.size() && n.ends_with(".bin"))
      fs::remove(d.path(), ec);
  }
  return true;
}

}  // namespace dp
