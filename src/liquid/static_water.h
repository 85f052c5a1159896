// `static_water_cntrl`: the liquid of the levels whose water starts standing still in one or
// two basins. At set-up it fills the basins row by row; in every draw of the first view it
// renders the water, counts the particles in the catch box and lets them set off blow buttons
// and shift buttons. It also sets up the level's motorised walls (their gauge offsets and the
// direction lamp) and, in the level sets that show them, draws their travel gauges.
#pragma once
#include <vector>

#include "liquid/liquid_count.h"
#include "liquid/liquid_renderer.h"
#include "liquid/particle_list.h"
#include "liquid/particle_settings.h"
#include "mechanisms/blow_walls.h"
#include "mechanisms/shift_buttons.h"
#include "platform/entity.h"

namespace dp {

class StaticWater : public Entity, public LiquidCount, public ShiftButtonOwner {
 public:
  StaticWater();
  void on_create() override;
  void on_draw(int view) override;
  void report_state(nlohmann::json& state) const override;

  int catch_count() const override { return cnt; }
  int released_count() const override { return list.iCnt(); }
  const std::vector<EntityId>& shift_buttons() const override { return blow_button_arr_Shift; }
  const LiquidRenderer& renderer() const { return renderer_; }

  ParticleList list;  // pid, iCnt, color_id
  int cnt = 0;
  int bath_path = -1, bath_path1 = -1;
  float y_start = 0, y_end = 0, y_start1 = 0, y_end1 = 0;
  BlowLists blow;
  std::vector<EntityId> blow_button_arr_Shift;
  int iCntShift = 0;
  int enable_shift_bar = 0;
  EntityId inst_lamp = kNoEntity;
  LiquidSettings settings;

 private:
  void fill_basin(int path, float y_start, float y_end);
  void count_and_trigger();
  LiquidRenderer renderer_;
};

}  // namespace dp
