#include "shell/title.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/game.h"
#include "shell/room_order.h"
#include "shell/shell_content.h"

namespace dp {

void Title::on_create() {
  Game& g = game();
  g.audio().loop(kTitleMusic);
  Globals& v = g.globals();
  v.music_on = 1;
  v.sound_on = 1;
  v.num = 0;
  v.luno_start_end = 0;
  // A stored value past the closing room (which follows level 80) can only come from a
  // damaged file: it still means "everything done", so it opens every level and starts in
  // the closing room rather than in a room that does not exist.
  int progress = g.read_progress(1);
  int last = g.room_index_of(kClosingRoom);
  if (last > 0) progress = std::min(progress, last);
  v.progress_counter = progress;
  set_timer(0, 100);
}

void Title::on_timer(int) { go_to_progress_room(game()); }

void ContinueButton::on_press(MouseButton) {
  play_click(game());
  go_to_progress_room(game());
}

}  // namespace dp
