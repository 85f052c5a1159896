// The way to the demonstrations and back: the settings screen's entry, the page's scene
// buttons, and the back buttons of the scenes and of the page. The scene rooms are outside the
// room order, reachable by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demos/demo_page.h"
#include "harness.h"

namespace dp::testing {
namespace {

void press_first(Harness& h, const char* kind, const std::string& room_field = {}) {
  for (Entity* e : h.game->all(kind)) {
    if (!room_field.empty() && e->field_text("room") != room_field) continue;
    h.click(e->x(), e->y());
    h.run(1);
    return;
  }
  ADD_FAILURE() << "no " << kind << " for " << room_field << " in " << h.game->room_name();
}

TEST(DemoPage, TheSettingsEntryLeadsToThePageWhoseButtonsOpenEachSceneAndLeadBack) {
  Harness h("room_setting");
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  press_first(h, kDemosEntryKind);
  ASSERT_EQ(h.game->room_name(), kDemosPageRoom);

  std::vector<std::string> scenes;
  for (Entity* b : h.game->all(kDemoSceneButtonKind)) scenes.push_back(b->field_text("room"));
  EXPECT_EQ(scenes, (std::vector<std::string>{"room_demo_connected_vessels", "room_demo_draining_flask",
                                              "room_demo_lab_flask", "room_demo_globe_flask"}));
  for (const std::string& scene : scenes) {
    EXPECT_EQ(h.game->room_index_of(scene), -1) << scene << " stands outside the room order";
    press_first(h, kDemoSceneButtonKind, scene);
    ASSERT_EQ(h.game->room_name(), scene);
    EXPECT_EQ(h.game->count("demos_back"), 1);
    h.run(20);  // the scene plays
    press_first(h, kDemosBackKind);
    ASSERT_EQ(h.game->room_name(), kDemosPageRoom) << "back from " << scene;
  }
  press_first(h, kDemosBackKind);
  EXPECT_EQ(h.game->room_name(), kSettingsRoom);
}

TEST(DemoPage, TheBackKeyLeavesASceneForThePageAndThePageForTheSettings) {
  Harness h("room_demo_globe_flask");
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  h.run(5);
  h.key(keys::kBack);
  h.run(2);
  ASSERT_EQ(h.game->room_name(), kDemosPageRoom);
  EXPECT_FALSE(h.game->ended());
  h.key(keys::kBack);
  h.run(2);
  EXPECT_EQ(h.game->room_name(), kSettingsRoom);
}

}  // namespace
}  // namespace dp::testing
