// Runs one of the water scenes (support/water_scenes.h) by name, writes PNG frames of it and
// prints what it measures, so that a designer can see the water and its figures side by side.
//
//   tool_particle_clip SCENE [OUT_DIR] [FRAME...]
//   tool_particle_clip --list
//
// Frames default to the scene's own choice; the figures are printed at every frame written and
// once more at the last frame. The throws scene throws its particles and prints the escapes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/scene_picture.h"
#include "support/water_scenes.h"

int main(int argc, char** argv) {
  using namespace dp::support;
  if (argc < 2 || std::string(argv[1]) == "--list" || std::string(argv[1]) == "--help") {
    std::printf("scenes:");
    for (const std::string& n : scene_names()) std::printf(" %s", n.c_str());
    std::printf("\n");
    return argc < 2 ? 2 : 0;
  }
  const std::string name = argv[1];
  std::unique_ptr<WaterScene> scene = make_scene(name);
  if (!scene) {
    std::fprintf(stderr, "unknown scene %s (see --list)\n", name.c_str());
    return 2;
  }
  const std::string out_dir = argc > 2 ? argv[2] : ".";
  std::vector<int> frames;
  for (int i = 3; i < argc; ++i) {
    char* end = nullptr;
    const long f = std::strtol(argv[i], &end, 10);
    if (!end || *end || f < 0 || f > 10000000) {
      std::fprintf(stderr, "not a frame number: %s\n", argv[i]);
      return 2;
    }
    frames.push_back(static_cast<int>(f));
  }
  if (frames.empty()) frames = scene->picture_frames();
  auto print = [&](int frame) {
    std::printf("frame %d:", frame);
    for (const auto& [k, v] : scene->figures()) std::printf(" %s=%.3f", k.c_str(), v);
    std::printf("\n");
  };
  if (auto* t = dynamic_cast<ThrowScene*>(scene.get())) {
    int throws = 0;
    const int escapes = t->throw_all(&throws);
    std::printf("throws %d, escapes %d\n", throws, escapes);
  }
  Picture pic;
  int last = 0;
  for (int f : frames) last = std::max(last, f);
  print(scene->frame());
  while (scene->frame() < last) {
    scene->step();
    bool shot = false;
    for (int f : frames) shot |= f == scene->frame();
    if (!shot) continue;
    draw_scene(pic, scene->world, scene->ps, 8.f);
    const std::string path = out_dir + "/water_" + name + "_" + std::to_string(scene->frame()) + ".png";
    if (!pic.write_png(path)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    print(scene->frame());
  }
  return 0;
}
