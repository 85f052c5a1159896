// The magnifier: the room's second viewport shows the room around the pointer at twice its size
// in a 300 x 200 port near the top right corner of the screen, so the finger does not hide what
// it draws or wipes. It is shown while the pointer, as the first viewport sees it, is at most
// at y 630, and hidden below; given the drawing bands, only while the pointer is held down
// inside the room and inside a band: over the bar, outside the window or merely passing over
// the band there is nothing being drawn to magnify.
#pragma once

namespace dp {

class Game;
struct DrawingBands;

// Shows or hides the second viewport by the pointer and centres it on the pointer.
void steer_magnifier(Game& game, const DrawingBands* bands = nullptr);

}  // namespace dp
