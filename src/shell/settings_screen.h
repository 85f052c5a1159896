// The settings screen: the sound switch, the way back to the room it was opened from, and
// the captions that say what each control does.
#pragma once
#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kReturnFromSettingsKind, "return_from_setting");
DP_KIND_NAME(kSoundSwitchKind, "sound_off_on");
DP_KIND_NAME(kSettingsCaptionsKind, "pages_settings_text");

// return_from_setting: back to the room the settings button was pressed in.
class ReturnFromSettings : public Entity {
 public:
  void on_press(MouseButton) override;
};

// sound_off_on: frame 0 while sound effects are on, frame 1 while they are off. Its own click
// plays either way, so switching the sound off is heard once more.
class SoundSwitch : public Entity {
 public:
  void on_create() override;
  void on_press(MouseButton) override;
};

// pages_settings_text: the panel behind the controls, the screen's heading and the captions
// under the controls.
class SettingsCaptions : public Entity {
 public:
  void on_draw(int view) override;
};

}  // namespace dp
