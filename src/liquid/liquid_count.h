// What a level's liquid controller tells the completion monitor: how many of its particles lie
// in the catch box now (`cnt`) and how many it has released (`iCnt`).
//
// The count is made once per frame in the rules handlers, after every body and the counting
// zone have moved. Whoever needs it first in a frame makes it (the controller's own rules
// handler or the completion monitor's), so the level is decided on this frame's count whatever
// the order of the two in the layout.
#pragma once

namespace dp {

class LiquidCount {
 public:
  virtual ~LiquidCount() = default;
  virtual int catch_count() const = 0;     // cnt
  virtual int released_count() const = 0;  // iCnt
  // Counts this frame's particles unless that is done already.
  void count_frame(long frame) {
    if (frame == counted_frame_) return;
    counted_frame_ = frame;
    count_now();
  }

 protected:
  virtual void count_now() = 0;

 private:
  long counted_frame_ = -1;
};

}  // namespace dp
