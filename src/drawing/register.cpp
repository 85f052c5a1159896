/*
 * Ties the kind names of the drawing folder to the factories that create their entities, and hands
 * the registry the table together with the room key and the game state those entities rely on.
 */
#include "drawing/register.h"

#include <array>

#include "drawing/drawing_band.h"
#include "drawing/drawn_line.h"
#include "drawing/line_builder.h"
#include "drawing/line_points.h"
#include "drawing/line_recorder.h"
#include "drawing/rope_line.h"
#include "drawing/wall_eraser.h"
#include "platform/kind.h"

namespace dp {

namespace {

// A variable template, so the table can name a factory by its class alone.
template <class T>
constexpr EntityFactory make = make_entity<T>;

// Every kind of this folder.
constexpr std::array kDrawingKinds{
    KindEntry{kLineStarterKind, make<LineStarter>},
    KindEntry{kLineRecorderKind, make<LineRecorder>},
    KindEntry{kLineAnchorKind, make<LineAnchor>},
    KindEntry{kLinePointKind, make<LinePoint>},
    KindEntry{kPointerMarkerKind, nullptr},
    KindEntry{kGoButtonKind, make<GoButton>},
    KindEntry{kResetButtonKind, make<ResetButton>},
    KindEntry{kStartButtonKind, make<StartButton>},
    KindEntry{kRopeLineKind, make<RopeLine>},
    KindEntry{kRopeBuildButtonKind, make<RopeBuildButton>},
    KindEntry{kWallEraserKind, make<WallEraser>},
};

}  // namespace

void register_drawing_kinds(KindRegistry& kinds) {
  kinds.add_all(kDrawingKinds);
  kinds.add_room_key(kDrawingBandKey, check_drawing_band);
  // The kinds here share one line through game().state<DrawnLine>(), so its type is registered
  // along with them.
  kinds.add_game_state<DrawnLine>();
}

}  // namespace dp
