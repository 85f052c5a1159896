#include "drawing/register.h"

#include "drawing/line_builder.h"
#include "drawing/line_points.h"
#include "drawing/line_recorder.h"
#include "drawing/rope_line.h"
#include "drawing/wall_eraser.h"
#include "platform/kind.h"

namespace dp {

void register_drawing_kinds(KindRegistry& kinds) {
  kinds.add_class<LineStarter>("fixture_from_mouse_cntrl");
  kinds.add_class<LineRecorder>("any_fixture_cntrl");
  kinds.add_class<LineAnchor>("point");
  kinds.add_class<LinePoint>("phy_point");
  kinds.add("target");
  kinds.add_class<GoButton>("phy_fixture_create");
  kinds.add_class<ResetButton>("phy_fixture_destroy");
  kinds.add_class<StartButton>("start");
  kinds.add_class<RopeLine>(kRopeLineKind);
  kinds.add_class<RopeBuildButton>(kRopeBuildButtonKind);
  kinds.add_class<WallEraser>(kWallEraserKind);
}

}  // namespace dp
