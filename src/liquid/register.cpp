#include "liquid/register.h"

#include <array>

#include "liquid/basins.h"
#include "liquid/catch_box.h"
#include "liquid/drop_emitters.h"
#include "liquid/geyser_room.h"
#include "liquid/room_liquid.h"
#include "liquid/static_water.h"
#include "platform/kind.h"

namespace dp {

namespace {

template <class T>
constexpr EntityFactory make = make_entity<T>;

// Every kind of this folder.
constexpr std::array kLiquidKinds{
    // The liquid controllers.
    KindEntry{kStaticWaterKind, make<StaticWater>},
    KindEntry{kGeyserDropsKind, make<GeyserDrops>},
    KindEntry{kGeyserWindDropsKind, make<GeyserWindDrops>},
    KindEntry{kCaveDropKind, make<CaveDrip>},
    KindEntry{kCaveWellKind, make<CaveWell>},
    // The catch box and the vessels.
    KindEntry{kCatchBoxKind, make<CatchBox>},
    KindEntry{kCatchBoxWallKind, make<CatchBoxWall>},
    KindEntry{kCountingZoneKind, nullptr},
    KindEntry{kLargeBoxKind, make<LargeBox>},
    KindEntry{kOpeningWallKind, make<OpeningWall>},
    KindEntry{kLargeBoxWallKind, nullptr, kOpeningWallKind},
    KindEntry{kLeftHoleKind, nullptr},
    KindEntry{kRightHoleKind, nullptr},
    KindEntry{kBathPartKind, make<BathPart>},
};

}  // namespace

void register_liquid_kinds(KindRegistry& kinds) {
  kinds.add_all(kLiquidKinds);
  // What the rooms say of their liquid, and what the controllers need of it.
  kinds.add_room_key(kBasinsKey, check_basins_key);
  kinds.add_room_key(kGeyserKey, check_geyser_key);
  kinds.add_room_key(kLiquidKey, check_liquid_key);
  kinds.add_needs(kStaticWaterKind, check_room_fills_basins);
  kinds.add_needs(kGeyserDropsKind, check_room_has_geyser);
  kinds.add_needs(kGeyserWindDropsKind, check_room_has_geyser);
}

}  // namespace dp
