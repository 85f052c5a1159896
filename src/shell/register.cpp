/*
 * Registers the kinds of the shell from one constant table, each row pairing a kind name with the
 * function that makes its entity. The names are the same constants that other code passes to
 * Game::create, as the restart button does for the rest of its bar, so both sides stay in step.
 * The array takes its length from its rows, so a new kind needs a row and no count.
 */
#include "shell/register.h"

#include <array>

#include "platform/kind.h"
#include "shell/capture_tools.h"
#include "shell/completion.h"
#include "shell/hints.h"
#include "shell/level_bar.h"
#include "shell/level_pages.h"
#include "shell/settings_screen.h"
#include "shell/title.h"

namespace dp {

namespace {

// Gives each class its factory as a compile-time constant, which lets the whole table be
// constexpr.
template <class T>
constexpr EntityFactory make = make_entity<T>;

// Every kind of this folder (`lock`, a picture without behaviour, comes from the content).
constexpr std::array kShellKinds{
    // Start-up.
    KindEntry{kTitleKind, make<Title>},
    KindEntry{kContinueKind, make<ContinueButton>},
    // The level bar.
    KindEntry{kReplayKind, make<ReplayButton>},
    KindEntry{kMusicSwitchKind, make<MusicSwitch>},
    KindEntry{kHintButtonKind, make<HintButton>},
    KindEntry{kHomeKind, make<HomeButton>},
    KindEntry{kLevelNumberKind, make<LevelNumber>},
    KindEntry{kViewFollowerKind, make<ViewFollower>},
    // Completion and stepping.
    KindEntry{kCompletionMonitorKind, make<CompletionMonitor>},
    KindEntry{kNextRoomArrowKind, make<NextRoomArrow>},
    KindEntry{kFirstLevelArrowKind, make<FirstLevelArrow>},
    KindEntry{kCongratulationKind, make<Congratulation>},
    // Level pages and settings.
    KindEntry{kLevelPageBuilderKind, make<LevelPageBuilder>},
    KindEntry{kLevelButtonKind, make<LevelButton>},
    KindEntry{kPageTitleKind, make<PageTitle>},
    KindEntry{kNextPageKind, make<NextPageButton>},
    KindEntry{kPrevPageKind, make<PrevPageButton>},
    KindEntry{kSettingsButtonKind, make<SettingsButton>},
    KindEntry{kReturnFromSettingsKind, make<ReturnFromSettings>},
    KindEntry{kSoundSwitchKind, make<SoundSwitch>},
    KindEntry{kSettingsCaptionsKind, make<SettingsCaptions>},
    // Hints.
    KindEntry{kHintDrawerKind, make<HintDrawer>},
    KindEntry{kFingerKind, make<FingerGuide>},
    // Capture tools.
    KindEntry{kIconWriterKind, make<IconWriter>},
    KindEntry{kThumbnailToolKind, make<ThumbnailTool>},
    KindEntry{kRoomCaptureKind, make<RoomCapture>},
    KindEntry{kCaptureNotesKind, make<CaptureNotes>},
};

}  // namespace

void register_shell_kinds(KindRegistry& kinds) {
  kinds.add_all(kShellKinds);
  // Besides the kinds, the registry receives the hint's room key with its check function, and a
  // separate rule for rooms; both are passed as functions for the registry to hold, not called
  // here.
  kinds.add_room_key(kHintKey, check_hint_key);
  kinds.add_room_rule(check_room_hint);
}

}  // namespace dp
