// What a level's liquid controller tells the completion monitor: how many of its particles lie
// in the catch box now (`cnt`) and how many it has released (`iCnt`).
#pragma once

namespace dp {

class LiquidCount {
 public:
  virtual ~LiquidCount() = default;
  virtual int catch_count() const = 0;     // cnt
  virtual int released_count() const = 0;  // iCnt
};

}  // namespace dp
