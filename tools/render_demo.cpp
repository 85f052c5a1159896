// Renders one frame of a fake pool of water through the whole liquid pass and writes it as a
// PNG, to look at the liquid (and to try other blob art or counts).
//
//   tool_render_demo [--out FILE] [--blobs N] [--content DIR] [--layers]
//
// --layers also writes the liquid and highlight canvases beside FILE (FILE-water.png,
// FILE-highlights.png).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/liquid_frame.h"
#include "platform/render/font.h"
#include "platform/render/sprite_bank.h"

int main(int argc, char** argv) {
  std::string out = "render_demo.png";
  std::string content = DRIZZLEPOT_CONTENT_DIR;
  int blobs = 3000;
  bool layers = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--blobs" && i + 1 < argc) {
      blobs = std::atoi(argv[++i]);
    } else if (a == "--content" && i + 1 < argc) {
      content = argv[++i];
    } else if (a == "--layers") {
      layers = true;
    } else {
      std::fprintf(stderr, "usage: %s [--out FILE] [--blobs N] [--content DIR] [--layers]\n", argv[0]);
      return 2;
    }
  }
  dp::SpriteBank sprites;
  std::string error;
  if (!sprites.load(content, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const dp::Sprite* blob = sprites.find("spr_blob");
  if (!blob) {
    std::fprintf(stderr, "no sprite spr_blob in %s/sprites\n", content.c_str());
    return 1;
  }
  dp::FontBank fonts;
  if (!fonts.load(content, &error)) std::fprintf(stderr, "fonts: %s (drawing without text)\n", error.c_str());

  dp::Renderer r(1280, 768);
  dp::liquid_frame::Canvases canvases;
  const std::vector<float> pool = dp::liquid_frame::fake_pool(blobs);
  dp::liquid_frame::draw_backdrop(r);
  const auto start = std::chrono::steady_clock::now();
  dp::liquid_frame::render(r, canvases, *blob, pool);
  r.flush();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // What a level draws over the water: the live count.
  r.draw_number(fonts.find("big_num"), 100, 26, blobs, dp::colors::white);

  if (!r.save_screen_png(out)) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  if (layers) {
    const std::string stem = out.size() > 4 && out.substr(out.size() - 4) == ".png" ? out.substr(0, out.size() - 4) : out;
    r.save_canvas_png(canvases.water, stem + "-water.png");
    r.save_canvas_png(canvases.highlights, stem + "-highlights.png");
  }
  std::printf("%s: %d blobs, first frame %.2f ms (includes building the fill table)\n", out.c_str(), blobs, ms);
  return 0;
}
