// `static_water_cntrl`: the liquid of the levels whose water starts standing still in one or
// two basins (the room's "basins", liquid/basins.h). At set-up it fills the basins row by row;
// every frame, in the rules, it counts the particles in the catch box and lets them set off
// blow buttons and shift buttons, and in the draw of the first view it renders the water. It
// also sets up the level's motorised walls (their gauge offsets and the direction lamp) and, in
// the level sets that show them, draws their travel gauges.
#pragma once
#include <memory>
#include <vector>

#include "liquid/basins.h"
#include "liquid/liquid_count.h"
#include "liquid/liquid_renderer.h"
#include "liquid/particle_list.h"
#include "liquid/particle_settings.h"
#include "mechanisms/blow_walls.h"
#include "mechanisms/shift_buttons.h"
#include "platform/entity.h"
#include "platform/kind.h"

namespace dp {

DP_KIND_NAME(kStaticWaterKind, "static_water_cntrl");

class StaticWater : public Entity, public LiquidCount, public ShiftButtonOwner {
 public:
  StaticWater();
  void on_create() override;
  void on_rules() override;
  void on_draw(int view) override;
  void report_state(nlohmann::json& state) const override;

  int catch_count() const override { return cnt; }
  int released_count() const override { return list.iCnt(); }
  const std::vector<EntityId>& shift_buttons() const override { return blow_button_arr_Shift; }
  const LiquidRenderer& renderer() const { return *renderer_; }

  ParticleList list;  // pid, iCnt, color_id
  int cnt = 0;
  std::vector<Basin> basins;  // filled in order into the one list
  BlowLists blow;
  std::vector<EntityId> blow_button_arr_Shift;
  int iCntShift = 0;
  bool enable_shift_bar = false;
  EntityId inst_lamp = kNoEntity;
  LiquidSettings settings;

 protected:
  // Per particle: the catch box count, then the blow buttons and the shift buttons.
  void count_now() override;

 private:
  void fill_basin(const Basin& basin);
  std::unique_ptr<LiquidRenderer> renderer_;
};

}  // namespace dp
