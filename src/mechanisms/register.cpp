#include "mechanisms/register.h"

#include <array>

#include <nlohmann/json.hpp>

#include "mechanisms/auto_walls.h"
#include "mechanisms/blow_walls.h"
#include "mechanisms/boat.h"
#include "mechanisms/control_button.h"
#include "mechanisms/control_stick.h"
#include "mechanisms/hanging_rope.h"
#include "mechanisms/mechanism_state.h"
#include "mechanisms/movable_bodies.h"
#include "mechanisms/push_button_walls.h"
#include "mechanisms/scenery_props.h"
#include "mechanisms/selectable_bodies.h"
#include "mechanisms/shift_buttons.h"
#include "mechanisms/tap_bodies.h"
#include "mechanisms/track_walls.h"
#include "mechanisms/walls.h"
#include "platform/content_check.h"
#include "platform/content_values.h"
#include "platform/kind.h"

namespace dp {

namespace {

// Kinds with no behaviour of their own that layouts place and other kinds look for.
DP_KIND_NAME(kPhyStickKind, "phy_stick");
DP_KIND_NAME(kNoDrawZoneKind, "no_draw_zone");
DP_KIND_NAME(kCorkKind, "cork");

template <class T>
constexpr EntityFactory make = make_entity<T>;

// Every kind of this folder.
constexpr std::array kMechanismKinds{
    // Pins.
    KindEntry{kPin1Kind, make<Pin>},
    KindEntry{kPin1BigKind, nullptr},
    KindEntry{kPin1BlowKind, nullptr},
    KindEntry{kRectPinKind, nullptr},
    KindEntry{kRectPin1Kind, nullptr},
    KindEntry{kRectPin2Kind, nullptr},
    // Pinned and breakable walls, their buttons.
    KindEntry{kFixWallKind, make<FixWall>},
    KindEntry{kGoBreakableWallKind, make<GoBreakableWall>},
    KindEntry{kButtonBreakableWallKind, make<ButtonBreakableWall>},
    KindEntry{kRemovableWallKind, make<RemovableWall>},
    KindEntry{kControlButtonKind, make<ControlButton>},
    KindEntry{kBlowWallKind, make<BlowWall>},
    KindEntry{kBlowButtonKind, nullptr},
    KindEntry{kShiftButtonKind, nullptr},
    KindEntry{kUnvWallKind, make<UnvWall>},
    KindEntry{kUnvWallNoFrictionKind, make<UnvWallNoFriction>},
    KindEntry{kSmallUnvWallKind, make<SmallUnvWall>},
    KindEntry{kWallSpecialKind, make<WallSpecial>},
    KindEntry{kMeasureStickKind, make<MeasureStick>},
    // Bodies that set buttons off.
    KindEntry{kPhyWallKind, make<PhyWall>},
    KindEntry{kPhyLightWallKind, make<PhyLightWall>},
    KindEntry{kPhyBallBigKind, make<PhyBallBig>},
    KindEntry{kPhyStickRotateKind, make<PhyStickRotate>},
    // Motorised walls and their controls.
    KindEntry{kShiftWallKind, make<ShiftWall>},
    KindEntry{kUpDownWallKind, make<UpDownWall>},
    KindEntry{kShiftAutoKind, make<ShiftAutoWall>},
    KindEntry{kUpDownAutoKind, make<UpDownAutoWall>},
    KindEntry{kShiftUpDownAutoKind, make<LoopAutoWall>},
    KindEntry{kDirectionLampKind, make<DirectionLamp>},
    KindEntry{kControlStickKind, make<ControlStick>},
    KindEntry{kStickShiftWallKind, make<StickShiftWall>},
    KindEntry{kStickUpDownWallKind, make<StickUpDownWall>},
    KindEntry{kRightLeftWallKind, make<RightLeftWall>},
    KindEntry{kRightLeftButtonKind, make<RightLeftButton>},
    KindEntry{kUpDownPushWallKind, make<UpDownPushWall>},
    KindEntry{kUpDownButtonKind, make<UpDownButton>},
    // Props: the hanging rope, the pick-and-drop scene's six bodies, bodies dropped by a tap,
    // scenery and the water-war boat.
    KindEntry{kRopeLinkKind, make<RopeLink>},
    KindEntry{kPickDropSceneKind, make<PickDropScene>},
    KindEntry{kMetalBoxKind, make<MetalBox>},
    KindEntry{kHalfMetalBoxKind, make<HalfMetalBox>},
    KindEntry{kBallKind, make<Ball>},
    KindEntry{kBallHalfKind, make<BallHalf>},
    KindEntry{kBallHalf1Kind, make<BallHalf1>},
    KindEntry{kHalfMetalBox1Kind, make<HalfMetalBox1>},
    KindEntry{kLightBallKind, make<TapToDrop>},
    KindEntry{kJarKind, make<Jar>},
    KindEntry{kHoleWallKind, make<HoleWall>},
    KindEntry{kBricksKind, make<Brick>},
    KindEntry{kStirrerKind, make<Stirrer>},
    KindEntry{kFlamesKind, make<Flames>},
    KindEntry{kMoleculeKind, make<Molecule>},
    KindEntry{kBoatKind, make<Boat>},
    KindEntry{kCannonKind, nullptr},
    KindEntry{kShellKind, make<Shell>},
    KindEntry{kBulletKind, make<Bullet>},
    // Scenery a drawn line may not cross.
    KindEntry{kPhyStickKind, nullptr},
    KindEntry{kNoDrawZoneKind, nullptr},
    KindEntry{kCorkKind, nullptr},
};

// An automatic wall's instance may say it is already moving when the level starts.
void check_moving_at_start(const RoomReview& review, const InstanceDef& def) {
  auto it = def.fields.find(kMovingAtStartField);
  if (it != def.fields.end() && !it->is_boolean())
    review.fault(def.line, std::string("\"") + kMovingAtStartField + "\" is true or false, found " + it->dump());
}

// A whole-number field of an instance, when given, within [lo, hi]: a rope of a thousand million
// links or a timer beyond an int would never finish.
KindNeeds whole_field(const char* field, long lo, long hi) {
  return [field, lo, hi](const RoomReview& review, const InstanceDef& def) {
    auto it = def.fields.find(field);
    if (it == def.fields.end()) return;
    long v = 0;
    std::string why;
    if (!whole_within(*it, lo, hi, &v, &why)) review.fault(def.line, std::string("\"") + field + "\": " + why);
  };
}

}  // namespace

void register_mechanisms_kinds(KindRegistry& kinds) {
  kinds.add_all(kMechanismKinds);
  kinds.add_needs(kShiftAutoKind, check_moving_at_start);
  kinds.add_needs(kUpDownAutoKind, check_moving_at_start);
  kinds.add_needs(kPin1Kind, whole_field("rope_links", 0, 1000));
  kinds.add_needs(kPickDropSceneKind, whole_field("drop_after", 0, 216000));  // at most an hour
  kinds.add_game_state<MechanismState>();
}

}  // namespace dp
