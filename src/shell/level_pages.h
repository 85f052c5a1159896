// The level pages: four rooms of twenty level buttons each, with locks on the levels not yet
// reached, arrows between the pages and the way to the settings screen.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "platform/entity.h"
#include "platform/render/surface.h"
#include "platform/kind.h"
#include "shell/level_records.h"
#include "shell/room_order.h"

namespace dp {

DP_KIND_NAME(kLevelPageBuilderKind, "level_20_buttons");
DP_KIND_NAME(kLevelButtonKind, "level_button");
DP_KIND_NAME(kPageTitleKind, "draw_num_levels");
DP_KIND_NAME(kNextPageKind, "next_20_levels");
DP_KIND_NAME(kPrevPageKind, "prev_20_levels");
DP_KIND_NAME(kSettingsButtonKind, "setting");
DP_KIND_NAME(kLockKind, "lock");  // a picture without behaviour (content/kinds/pages.json)

// Grid of a page: row j (0 top .. 3), column i (0 left .. 4); the cell holds level index
// k = b + 5 j + i (level k + 1, room k + 1), b being the page's first level index.
inline constexpr int kPageColumns = 5;
inline constexpr int kPageRows = 4;
inline constexpr int kLevelsPerPage = kPageColumns * kPageRows;
Vec2 level_button_position(int i, int j);  // top-left corner of the button
Vec2 lock_position(int i, int j);          // 166 px right of the button, on its top edge

// The player's thumbnail of level index k in the private storage: "level<k>.png". The capture
// tools write it, and so does the first win of the level (CompletionMonitor).
std::string level_thumbnail_file(int level_index);

// The title of a page: "1 - 20" for first level index 0, and so on.
std::string page_title(int first_level_index);

// level_20_buttons: builds the page's grid from the progress when it is created, so the
// locks always show the latest unlocking.
class LevelPageBuilder : public Entity {
 public:
  void on_create() override;
  // The button of level index k, or kNoEntity when k is not on this page.
  EntityId level_button(int k) const;

 private:
  std::array<EntityId, kLevelCount> levels_{};
};

// level_button: shows the level's number and its thumbnail; opens the level when it is open.
class LevelButton : public Entity {
 public:
  // Called by the page builder right after creation, with what the progress file remembers of
  // the level.
  void set_level(int level_index, bool locked, LevelRecord record = {});
  int level_index() const { return level_index_; }
  bool locked() const { return locked_; }
  const LevelRecord& record() const { return record_; }
  bool has_thumbnail() const { return card_.has_value(); }

  void on_press(MouseButton) override;
  void on_draw(int view) override;

 private:
  void load_thumbnail();
  void draw_number() const;
  void draw_record() const;

  int level_index_ = -1;
  bool locked_ = true;
  LevelRecord record_;
  std::optional<Surface> card_;  // the thumbnail fitted into the button's panel
};

// draw_num_levels: the page title.
class PageTitle : public Entity {
 public:
  void on_draw(int view) override;
};

// next_20_levels and prev_20_levels: step one page on; at the ends only the click plays, and
// the arrow is drawn faded to say so.
class NextPageButton : public Entity {
 public:
  void on_press(MouseButton) override;
  void on_draw(int view) override;
  std::string target_page() const;  // empty on the last page
};
class PrevPageButton : public Entity {
 public:
  void on_press(MouseButton) override;
  void on_draw(int view) override;
  std::string target_page() const;  // empty on the first page
};

// setting: opens the settings screen and remembers the room to come back to.
class SettingsButton : public Entity {
 public:
  void on_press(MouseButton) override;
};

}  // namespace dp
