/*
 * Binds the kind names of the level pages, settings screen, hints and capture tools to the classes
 * that carry them out, one call for each kind.
 */
#include "platform/kind.h"
#include "shell/capture_tools.h"
#include "shell/hints.h"
#include "shell/level_pages.h"
#include "shell/register.h"
#include "shell/settings_screen.h"

namespace dp {

// `lock` is a picture without behaviour: content/kinds/pages.json declares it.
void register_pages_kinds(KindRegistry& kinds) {
  kinds.add_class<LevelPageBuilder>("level_20_buttons");
  // LevelPageBuilder creates this kind through create_as<LevelButton> and then calls set_level on
  // the result, so the name has to stay bound to LevelButton or a class derived from it.
  kinds.add_class<LevelButton>("level_button");
  kinds.add_class<PageTitle>("draw_num_levels");
  kinds.add_class<NextPageButton>("next_20_levels");
  kinds.add_class<PrevPageButton>("prev_20_levels");
  kinds.add_class<SettingsButton>("setting");

  kinds.add_class<ReturnFromSettings>("return_from_setting");
  kinds.add_class<SoundSwitch>("sound_off_on");
  kinds.add_class<SettingsCaptions>("pages_settings_text");

  kinds.add_class<HintDrawer>("draw_help_line");
  kinds.add_class<FingerGuide>("finger");

  kinds.add_class<IconWriter>("draw_save_sprite_to_file");
  kinds.add_class<ThumbnailTool>("load_png_and_zoom");
  kinds.add_class<RoomCapture>("screen_shot_any_room");
  kinds.add_class<CaptureNotes>("pages_capture_notes");
}

}  // namespace dp
