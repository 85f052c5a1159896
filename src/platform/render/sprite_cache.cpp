#include "platform/render/sprite_cache.h"

#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/fnv.h"

namespace dp {

namespace {

namespace fs = std::filesystem;

// The file: magic, key (u64), frame count (u32), then per frame its name's length (u32), the
// name, width and height (u32 each) and width x height RGBA pixels; the checksum of all that
// closes it (u64). Numbers in the machine's own byte order: the cache never leaves it.
constexpr char kMagic[8] = {'D', 'P', 'S', 'P', 'R', 'C', '0', '1'};
constexpr uint32_t kFormat = 1;
constexpr uint32_t kMaxSide = 8192;  // as the sprite index allows
constexpr uint32_t kMaxNameBytes = 4096;

// The file's checksum, fed piece by piece as the file is read or written: four independent
// multiply-xor lanes over 8-byte words, fast enough for megabytes of pixels at every start.
class Checksum {
 public:
  void add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    total_ += n;
    if (carried_ > 0) {
      const size_t take = std::min(kBlock - carried_, n);
      std::memcpy(carry_ + carried_, p, take);
      carried_ += take;
      p += take;
      n -= take;
      if (carried_ < kBlock) return;
      block(carry_);
      carried_ = 0;
    }
    for (; n >= kBlock; p += kBlock, n -= kBlock) block(p);
    std::memcpy(carry_, p, n);
    carried_ = n;
  }
  uint64_t finish() const {
    Fnv tail;
    tail.add(carry_, carried_);
    Fnv all;
    for (uint64_t l : lane_) all.add_u64(l);
    all.add_u64(tail.h);
    all.add_u64(total_);
    return all.h;
  }

 private:
  static constexpr size_t kBlock = 32;
  void block(const unsigned char* p) {
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      std::memcpy(&w, p + 8 * k, 8);
      lane_[k] = (lane_[k] ^ w) * 0x100000001b3ull;
      lane_[k] ^= lane_[k] >> 29;
    }
  }
  uint64_t lane_[4] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                       0x27d4eb2f165667c5ull};
  unsigned char carry_[kBlock] = {};
  size_t carried_ = 0;
  uint64_t total_ = 0;
};

std::string entry_key(const std::string& frame_file, int w, int h) {
  return frame_file + '|' + std::to_string(w) + 'x' + std::to_string(h);
}

// Reads a file front to back, counting what is left and feeding the checksum; every read
// checks that the bytes are there.
class FileReader {
 public:
  FileReader(FILE* f, size_t size) : f_(f), left_(size) {}
  bool bytes(void* out, size_t n) {
    if (n > left_ || std::fread(out, 1, n, f_) != n) return false;
    left_ -= n;
    sum_.add(out, n);
    return true;
  }
  bool u32(uint32_t* v) { return bytes(v, 4); }
  size_t left() const { return left_; }
  uint64_t sum() const { return sum_.finish(); }
  // The closing checksum, which is not part of what it sums.
  bool closing_u64(uint64_t* v) {
    if (left_ != 8 || std::fread(v, 1, 8, f_) != 8) return false;
    left_ = 0;
    return true;
  }

 private:
  FILE* f_;
  size_t left_;
  Checksum sum_;
};

class FileWriter {
 public:
  explicit FileWriter(FILE* f) : f_(f) {}
  void bytes(const void* data, size_t n) {
    ok_ = ok_ && std::fwrite(data, 1, n, f_) == n;
    sum_.add(data, n);
  }
  void u32(uint32_t v) { bytes(&v, 4); }
  bool close_with_sum() {
    const uint64_t sum = sum_.finish();
    ok_ = ok_ && std::fwrite(&sum, 1, 8, f_) == 8;
    return ok_;
  }

 private:
  FILE* f_;
  bool ok_ = true;
  Checksum sum_;
};

}  // namespace

uint64_t SpriteCache::checksum(const unsigned char* data, size_t n) {
  Checksum c;
  c.add(data, n);
  return c.finish();
}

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
  h.add_u64((uint64_t{img->major} << 16) | (uint64_t{img->minor} << 8) | img->patch);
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
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::map<std::string, Surface> frames;
  bool ok = size > 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    // Every size is checked against the bytes the file has left before anything is made of
    // it; the frames are kept only when the checksum at the end agrees.
    FileReader r(f, static_cast<size_t>(size));
    char magic[sizeof kMagic];
    uint64_t stored_key = 0;
    uint32_t count = 0;
    ok = r.bytes(magic, sizeof magic) && std::memcmp(magic, kMagic, sizeof kMagic) == 0 &&
         r.bytes(&stored_key, 8) && stored_key == key && r.u32(&count);
    for (uint32_t i = 0; ok && i < count; ++i) {
      uint32_t name_len = 0, w = 0, h = 0;
      ok = r.u32(&name_len) && name_len > 0 && name_len <= kMaxNameBytes && name_len <= r.left();
      std::string name(ok ? name_len : 0, '\0');
      ok = ok && r.bytes(name.data(), name_len) && r.u32(&w) && r.u32(&h) && w >= 1 && h >= 1 &&
           w <= kMaxSide && h <= kMaxSide && size_t{w} * h * 4 <= r.left();
      if (!ok) break;
      Surface s(static_cast<int>(w), static_cast<int>(h));
      ok = r.bytes(s.data(), s.byte_size());
      frames.insert_or_assign(std::move(name), std::move(s));
    }
    uint64_t stored_sum = 0;
    ok = ok && r.closing_u64(&stored_sum) && stored_sum == r.sum();
  }
  std::fclose(f);
  if (!ok) return false;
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
  const fs::path path = fs::path(cache_dir) / file_name(key);
  // A name of this process's own: two games starting at once do not write into one file.
  const fs::path tmp = path.string() + ".tmp" + std::to_string(getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  FileWriter w(f);
  w.bytes(kMagic, sizeof kMagic);
  w.bytes(&key, 8);
  w.u32(static_cast<uint32_t>(to_write_.size()));
  for (const auto& [name, s] : to_write_) {
    w.u32(static_cast<uint32_t>(name.size()));
    w.bytes(name.data(), name.size());
    w.u32(static_cast<uint32_t>(s->width()));
    w.u32(static_cast<uint32_t>(s->height()));
    w.bytes(s->data(), s->byte_size());
  }
  bool ok = w.close_with_sum();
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
