// The cache of rasterised sprite frames: a warm load takes its pictures from the cache, a
// damaged, cut or foreign cache file is never used and is written anew, changed content gets
// a cache of its own, and a cache folder that cannot be written costs nothing but time.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/render/sprite_bank.h"
#include "platform/render/sprite_cache.h"
#include "render_fixtures.h"

namespace dp {
namespace {

namespace fs = std::filesystem;

// The rectangle fills the whole drawing, so any single pixel is enough to tell which file a frame
// came from.
std::string svg(const char* colour, int w, int h) {
  const std::string size = "width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + " viewBox=\"0 0 " + std::to_string(w) + " " +
         std::to_string(h) + "\"><rect x=\"0\" y=\"0\" " + size + " fill=\"" + colour + "\"/></svg>";
}

using Bytes = std::vector<unsigned char>;

// Content and cache lie side by side under one root. SetUp makes only the content folder, so the
// first load has to create the cache folder itself.
class SpriteCacheFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(test::output_path("sprite_cache_") +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "content" / "sprites");
    // red.svg is used at 8x6 and at 4x4, so the cache must tell entries apart by size as well as
    // by file.
    write("index.json",
          "{\"spr_red\": {\"frames\": [\"red.svg\"], \"size\": [8, 6]},\n"
          " \"spr_pair\": {\"frames\": [\"blue.svg\", \"red.svg\"], \"size\": [4, 4]}}\n");
    write("red.svg", svg("#ff0000", 8, 6));
    write("blue.svg", svg("#0000ff", 4, 4));
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "content" / "sprites" / name) << text;
  }
  std::string content() const { return (root_ / "content").string(); }
  std::string cache_dir() const { return (root_ / "cache").string(); }
  // The key is worked out from the sprite files as they are at the moment of the call, so the path
  // changes once a test edits them. Keep the result if the old path is needed later.
  fs::path cache_file() const {
    return root_ / "cache" / SpriteCache::file_name(SpriteCache::content_key(content() + "/sprites"));
  }
  Bytes read_bytes(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void write_bytes(const fs::path& p, const Bytes& b) const {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // Closes a changed file with the checksum of its new bytes, as a sound file would be.
  static void reseal(Bytes* b) {
    // The last 8 bytes hold the checksum and are left out of the sum. The buffer must hold at
    // least 8 bytes, or the unsigned subtraction wraps.
    const uint64_t sum = SpriteCache::checksum(b->data(), b->size() - 8);
    std::memcpy(b->data() + b->size() - 8, &sum, 8);
  }
  // Every call starts with an empty bank, so the files on disk are all that one load can pass to
  // the next.
  SpriteBank load() const {
    SpriteBank bank;
    std::string error;
    EXPECT_TRUE(bank.load(content(), &error, cache_dir())) << error;
    return bank;
  }
  fs::path root_;
};

// Pixel (1, 1) lies inside every picture used here, the smallest being 4x4. A missing sprite gives
// a default pixel rather than a null dereference.
Rgba pixel(const SpriteBank& bank, const char* name, int frame) {
  const Sprite* s = bank.find(name);
  return s ? s->frame(frame).at(1, 1) : Rgba{};
}

// The byte offset of the first frame's width: after the magic, the key, the count, the name.
size_t first_width_offset(const Bytes& b) {
  uint32_t name_len;
  // The magic takes bytes 0..7, the key 8..15, the count 16..19 and the name's length 20..23, so
  // the name starts at 24. The 12 characters of "blue.svg|4x4" put the width at 36. Copying with
  // memcpy avoids an unaligned read.
  std::memcpy(&name_len, b.data() + 20, 4);
  return 24 + name_len;
}

TEST_F(SpriteCacheFiles, AWarmLoadTakesItsPicturesFromTheCache) {
  SpriteBank cold = load();
  ASSERT_TRUE(fs::exists(cache_file()));
  EXPECT_EQ(pixel(cold, "spr_red", 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixel(cold, "spr_pair", 0), (Rgba{0, 0, 255, 255}));

  // Paint a cached pixel green (and seal the file again): the warm load shows it, so the
  // picture came from the cache and not from the SVG.
  Bytes b = read_bytes(cache_file());
  const size_t w_at = first_width_offset(b);
  uint32_t w;
  std::memcpy(&w, b.data() + w_at, 4);
  // The 8 skips width and height; pixels follow row by row, 4 bytes each. For pixel (1, 1) with w
  // = 4 that is (4 + 1) * 4 = 20 bytes into the picture. Its alpha byte is left as it was.
  const size_t px = w_at + 8 + (1 * w + 1) * 4;
  b[px] = 0;
  b[px + 1] = 255;
  b[px + 2] = 0;
  // Without a matching checksum the file would count as damaged and the frame would be drawn blue
  // from the SVG again.
  reseal(&b);
  write_bytes(cache_file(), b);
  // Taken after the test's own write, so a later time can only come from the load.
  const auto before = fs::last_write_time(cache_file());
  SpriteBank warm = load();
  EXPECT_EQ(pixel(warm, "spr_pair", 0), (Rgba{0, 255, 0, 255})) << "blue.svg|4x4 is the first entry";
  EXPECT_EQ(pixel(warm, "spr_pair", 1), (Rgba{255, 0, 0, 255})) << "red.svg at 4x4, its own entry";
  EXPECT_EQ(pixel(warm, "spr_red", 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(fs::last_write_time(cache_file()), before) << "a sound cache is not written again";
}

TEST_F(SpriteCacheFiles, ADamagedCacheIsNeverUsedAndIsWrittenAnew) {
  // Called only for the cache file it leaves behind; the bank is dropped.
  load();
  const Bytes good = read_bytes(cache_file());
  ASSERT_GT(good.size(), 64u);
  const size_t w_at = first_width_offset(good);
  struct Damage {
    const char* name;
    std::function<void(Bytes*)> apply;
  };
  // Cases named "sealed" carry a correct checksum, so only the checks on the key, counts and sizes
  // can turn them down. The single changed pixel byte is the opposite: its layout is sound and the
  // checksum alone gives it away.
  const std::vector<Damage> damages = {
      {"empty", [](Bytes* b) { b->clear(); }},
      {"cut in half", [](Bytes* b) { b->resize(b->size() / 2); }},
      {"one pixel byte changed", [&](Bytes* b) { (*b)[w_at + 12] ^= 0x40; }},
      {"not a cache at all", [](Bytes* b) { b->assign(200, 'x'); }},
      {"sealed, a frame larger than the file",
       [&](Bytes* b) {
         // 8000 x 8000 pixels of 4 bytes would be 256,000,000 bytes, far more than the file holds.
         const uint32_t huge = 8000;
         std::memcpy(b->data() + w_at, &huge, 4);
         std::memcpy(b->data() + w_at + 4, &huge, 4);
         reseal(b);
       }},
      {"sealed, a frame of width 0",
       [&](Bytes* b) {
         const uint32_t zero = 0;
         std::memcpy(b->data() + w_at, &zero, 4);
         reseal(b);
       }},
      {"sealed, more frames counted than held",
       [](Bytes* b) {
         const uint32_t count = 1000;
         std::memcpy(b->data() + 16, &count, 4);
         reseal(b);
       }},
      {"sealed, a name longer than the file",
       [](Bytes* b) {
         const uint32_t len = 4000;
         std::memcpy(b->data() + 20, &len, 4);
         reseal(b);
       }},
      {"sealed, made for other content",
       [](Bytes* b) {
         (*b)[8] ^= 1;
         // Byte 8 is the first of the key, so the file has the right name on disk but another key
         // inside.
         reseal(b);
       }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    // Damage is done to a copy, so the cases do not add up.
    Bytes b = good;
    d.apply(&b);
    write_bytes(cache_file(), b);
    SpriteBank bank = load();
    EXPECT_EQ(pixel(bank, "spr_red", 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(bank, "spr_pair", 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(bank.find("spr_red")->frame(0).width(), 8);
    // Comparing whole files also requires that the same content gives the same bytes on every
    // write.
    EXPECT_TRUE(read_bytes(cache_file()) == good) << "written anew";
  }
}

TEST_F(SpriteCacheFiles, ChangedContentGetsItsOwnCacheAndTheOldOneGoes) {
  load();
  // Must be read before red.svg changes, because cache_file() would then give the new path.
  const fs::path old_file = cache_file();
  write("red.svg", svg("#ffff00", 8, 6));
  ASSERT_NE(cache_file(), old_file) << "the key follows the files";
  SpriteBank bank = load();
  EXPECT_EQ(pixel(bank, "spr_red", 0), (Rgba{255, 255, 0, 255}));
  EXPECT_TRUE(fs::exists(cache_file()));
  EXPECT_FALSE(fs::exists(old_file));
}

TEST_F(SpriteCacheFiles, ACacheFolderThatCannotBeWrittenOnlyCostsTime) {
  fs::create_directories(root_);
  // A plain file holding the folder's name blocks the cache even when the tests run as root, which
  // removing write permission would not.
  std::ofstream(root_ / "cache") << "a file where the folder would be";
  SpriteBank bank = load();
  EXPECT_EQ(pixel(bank, "spr_red", 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixel(bank, "spr_pair", 1), (Rgba{255, 0, 0, 255}));
}

}  // namespace
}  // namespace dp
