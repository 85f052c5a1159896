// The way to the demonstrations: an entry on the settings screen, a page with one button per
// scene, and a way back from every scene to the page and from the page to the settings.
//
// The buttons take their target room and label from their layout fields ("room", "label"), so
// a new scene is one room file and one line on the page.
#pragma once
#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kDemosEntryKind, "demos_entry");
DP_KIND_NAME(kDemoSceneButtonKind, "demo_scene_button");
DP_KIND_NAME(kDemosBackKind, "demos_back");
DP_KIND_NAME(kDemosHeadingKind, "demos_heading");

inline constexpr const char* kDemosPageRoom = "room_demos";
inline constexpr const char* kSettingsRoom = "room_setting";

// A button that opens a room: its picture with its label under it ("below") or on it.
class RoomButton : public Entity {
 public:
  void on_press(MouseButton b) override;
  void open();
  void on_draw(int view) override;

 protected:
  virtual const char* default_room() const = 0;
  virtual bool label_below() const { return true; }
};

// `demos_entry`: on the settings screen, opens the page of demonstrations.
class DemosEntry : public RoomButton {
 protected:
  const char* default_room() const override { return kDemosPageRoom; }
};

// `demo_scene_button`: on the page, opens one scene; the label is written on the button.
class DemoSceneButton : public RoomButton {
 protected:
  const char* default_room() const override { return kDemosPageRoom; }
  bool label_below() const override { return false; }
};

// `demos_back`: back to the page from a scene, or to the settings from the page; the back key
// does the same.
class DemosBack : public RoomButton {
 public:
  void on_key(int key) override;

 protected:
  const char* default_room() const override { return kDemosPageRoom; }
};

// `demos_heading`: the page's title ("text") centred on its position.
class DemosHeading : public Entity {
 public:
  void on_draw(int view) override;
};

}  // namespace dp
