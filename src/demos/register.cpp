#include "demos/register.h"

#include <array>

#include "demos/connected_vessels.h"
#include "demos/demo_page.h"
#include "demos/demo_state.h"
#include "demos/draining_flask.h"
#include "demos/flask_lifts.h"
#include "demos/lift_scenes.h"
#include "platform/kind.h"

namespace dp {

namespace {

template <class T>
constexpr EntityFactory make = make_entity<T>;

// Every kind of this folder; the vessels, the platform and the pivot pin are pictures with
// bodies that the content gives.
constexpr std::array kDemosKinds{
    // The scene controllers.
    KindEntry{kConnectedVesselsSceneKind, make<ConnectedVesselsScene>},
    KindEntry{kDrainingFlaskSceneKind, make<DrainingFlaskScene>},
    KindEntry{kLabFlaskSceneKind, make<LabFlaskScene>},
    KindEntry{kGlobeFlaskSceneKind, make<GlobeFlaskScene>},
    // The vessels and the lifts.
    KindEntry{kConnectedVesselsKind, nullptr},
    KindEntry{kLiddedFlaskKind, nullptr},
    KindEntry{kLabFlaskKind, nullptr},
    KindEntry{kGlobeFlaskKind, nullptr},
    KindEntry{kLabLiftKind, make<LabLift>},
    KindEntry{kGlobeLiftKind, make<GlobeLift>},
    KindEntry{kMotorPlatformKind, nullptr},
    KindEntry{kPivotPinKind, nullptr},
    // The way to the scenes and back.
    KindEntry{kDemosEntryKind, make<DemosEntry>},
    KindEntry{kDemoSceneButtonKind, make<DemoSceneButton>},
    KindEntry{kDemosBackKind, make<DemosBack>},
    KindEntry{kDemosHeadingKind, make<DemosHeading>},
};

}  // namespace

void register_demos_kinds(KindRegistry& kinds) {
  kinds.add_all(kDemosKinds);
  kinds.add_game_state<DemoState>();
}

}  // namespace dp
