/*
 * Carries the program from its arguments to its exit code. parse_command_line fills a CommandLine,
 * and run_game turns that into GameOptions, starts SDL, builds the Game and then either answers a
 * one-off request or runs the frame loop. Scripted events enter through the game's input queue
 * just before the frame they belong to. The screenshot and the final state are written after the
 * loop, while the Game still exists. Errors end in fail, which gives exit code 2.
 */
#include "platform/command_line.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/audio.h"
#include "platform/content_values.h"
#include "platform/render/content_json.h"
#include "platform/render/renderer.h"
#include "platform/window.h"

namespace dp {

// The default folders are worked out at the time of the call, so the text shows the paths that
// apply to the current user.
std::string usage_text() {
  return "usage: drizzlepot [--room NAME | --room-file FILE] [--data-dir DIR] [--content DIR]\n"
         "                  [--headless --frames N] [--input FILE] [--screenshot FILE]\n"
         "                  [--state FILE|-] [--list-rooms] [--check-content] [--version] [--help]\n"
         "\n"
         "  --room NAME        start in this room instead of the title\n"
         "  --room-file FILE   start in a room laid out in FILE\n"
         "  --data-dir DIR     private storage (progress, captures); default " +
         default_data_dir() +
         "\n"
         "  --content DIR      the game's content folder; default the one installed with the game\n"
         "  --headless         run without a window or sound device\n"
         "  --frames N         run N frames, then stop (needed with --headless)\n"
         "  --input FILE       scripted input: 'FRAME press|move|release X Y', 'FRAME key S'\n"
         "  --screenshot FILE  save the last frame as PNG\n"
         "  --state FILE|-     write the game's state as JSON at the end (in a window, also twice a second)\n"
         "  --list-rooms       print the room order and exit\n"
         "  --check-content    load and check every content file and exit\n"
         "  --version          print the game's version and exit\n"
         "  --help             print this help and exit\n"
         "\n"
         "In a window, F11 or Alt+Enter switches fullscreen on and off. Pictures are cached in " +
         default_cache_dir() + ".\n";
}

std::string version_text() { return std::string("drizzlepot ") + DRIZZLEPOT_VERSION; }

namespace {

// An argument as a message shows it: in quotes, on one line, not too long.
std::string shown_arg(const std::string& arg) {
  std::string out = "\"";
  // Read as unsigned char so that bytes above 127 do not turn negative and get escaped as control
  // characters. A tab comes out as \x09.
  for (unsigned char c : arg.substr(0, 80)) {
    if (c < 32 || c == 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  // The dots stand inside the closing quote and appear only when something was cut: an argument of
  // 81 bytes shows 80 of them.
  return out + (arg.size() > 80 ? "...\"" : "\"");
}

}  // namespace

// Fills cl while it reads, so after a false return cl may be half filled and only *error is of
// use. An option given twice keeps its last value.
bool parse_command_line(const std::vector<std::string>& args, CommandLine* cl, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following argument and moves i past it, so the loop does not read it again as an
    // option. Anything starting with "--" counts as the next option: "--room --headless" reports
    // that --room needs a value.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        *error = a + " needs a value";
        return false;
      }
      if (args[i + 1].empty()) {
        *error = a + " needs a value, not an empty one";
        return false;
      }
      *out = args[++i];
      return true;
    };
    // The count is held as text first so that the error message can quote what was typed.
    std::string frames;
    if (a == "--room") {
      if (!value(&cl->room)) return false;
    } else if (a == "--room-file") {
      if (!value(&cl->room_file)) return false;
    } else if (a == "--data-dir") {
      if (!value(&cl->data_dir)) return false;
    } else if (a == "--content") {
      if (!value(&cl->content_dir)) return false;
    } else if (a == "--headless") {
      cl->headless = true;
    } else if (a == "--frames") {
      if (!value(&frames)) return false;
      if (!parse_whole(frames, 0, bounds::kFrames, &cl->frames)) {
        *error = "--frames needs a whole number of frames from 0 to " + std::to_string(bounds::kFrames) +
                 ", got " + shown_arg(frames);
        return false;
      }
    } else if (a == "--input") {
      if (!value(&cl->input_file)) return false;
    } else if (a == "--screenshot") {
      if (!value(&cl->screenshot_file)) return false;
    } else if (a == "--state") {
      if (i + 1 < args.size() && args[i + 1] == "-") {
        cl->state_file = args[++i];
      } else if (!value(&cl->state_file)) {
        return false;
      }
    } else if (a == "--list-rooms") {
      cl->list_rooms = true;
    } else if (a == "--check-content") {
      cl->check_content = true;
    } else if (a == "--help" || a == "-h") {
      cl->help = true;
    } else if (a == "--version") {
      cl->version = true;
    } else {
      *error = "unknown argument " + shown_arg(a);
      return false;
    }
  }
  // An empty string can stand for "not given" here because value() refuses empty values.
  if (!cl->room.empty() && !cl->room_file.empty()) {
    *error = "--room and --room-file cannot be used together";
    return false;
  }
  // A negative count means that --frames was not given, which the frame loop takes as no limit. A
  // run without a window needs a limit to stop at.
  if (cl->headless && cl->frames < 0) {
    *error = "--headless needs --frames N";
    return false;
  }
  // What is written at the end must not land on a device or a folder: a screenshot is written
  // beside its target and renamed over it.
  for (const auto& [option, file] : {std::pair<const char*, const std::string*>{"--screenshot", &cl->screenshot_file},
                                     {"--state", &cl->state_file}}) {
    if (file->empty() || *file == "-") continue;
    // lstat looks at the path itself, so a symbolic link is refused even when it leads to a
    // regular file. A path that does not exist yet passes, since lstat fails on it.
    struct stat st{};
    if (::lstat(file->c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      *error = std::string(option) + ": " + shown_arg(*file) + " is not a regular file";
      return false;
    }
  }
  return true;
}

namespace {

// The state report goes to a file through a temporary one beside it, so a failed write
// leaves no half report and a script reading the file while the game runs never sees half;
// "-" is standard output. False when any part cannot be written.
bool write_state(const std::string& path, const std::string& text) {
  if (path == "-") {
    const bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // Output is buffered, so a write error may show only at the flush. The flush comes first in
    // the condition so that it runs even after a short write.
    return std::fflush(stdout) == 0 && ok && !std::ferror(stdout);
  }
  // The process id keeps two running games from sharing a temporary file. Being in the same
  // folder, it can be renamed over the target in one step.
  const std::string tmp = path + ".tmp" + std::to_string(::getpid());
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  // fclose stands before "&& ok" so that the file is closed even when an earlier step failed.
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

// Prints to standard error, which leaves standard output to the state report and the lists. It
// returns the exit code so that callers can write "return fail(...)".
int fail(const std::string& message) {
  std::fprintf(stderr, "drizzlepot: %s\n", message.c_str());
  return 2;
}

}  // namespace

int run_game(const std::vector<std::string>& args, const std::vector<Game::Registrar>& registrars) {
  CommandLine cl;
  std::string error;
  // One line says what is wrong; the options are one --help away.
  if (!parse_command_line(args, &cl, &error)) return fail(error + " (--help lists the options)");
  // Help and version are answered before any file is read or SDL is started, so they work without
  // the content folder.
  if (cl.help) {
    std::fputs(usage_text().c_str(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("%s\n", version_text().c_str());
    return 0;
  }
  // The script is read in full before SDL starts, so a faulty one is reported without a window
  // appearing.
  std::vector<ScriptedEvent> script;
  if (!cl.input_file.empty()) {
    std::string text;
    if (!read_content_text(cl.input_file, cl.input_file, &text, &error)) return fail(error);
    if (!parse_input_script(text, cl.input_file, &script, &error)) return fail(error);
  }

  GameOptions options;
  options.content_dir = cl.content_dir;
  if (options.content_dir.empty()) {
    options.content_dir = find_content_dir(executable_dir(), &error);
    if (options.content_dir.empty()) return fail(error);
  }
  options.data_dir = cl.data_dir.empty() ? default_data_dir() : cl.data_dir;
  // The content check rasterises every picture itself rather than trust an earlier start.
  if (!cl.check_content) options.cache_dir = default_cache_dir();
  // Checking content and listing rooms need no window, so they count as headless even without the
  // option, and --frames is not asked of them.
  options.headless = cl.headless || cl.check_content || cl.list_rooms;
  options.start_room = cl.room;
  options.extra_room_file = cl.room_file;
  if (options.headless) {
    // The last argument 0 keeps a driver that is already set in the environment.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  if (SDL_Init(options.headless ? 0 : (SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS)) != 0)
    return fail(std::string("cannot start SDL: ") + SDL_GetError());

  // A failed write at the end sets this instead of returning, so a screenshot that cannot be saved
  // does not keep the state from being written.
  int code = 0;
  {
    Game game(options, registrars);
    if (!game.ok()) {
      SDL_Quit();
      return fail(game.error());
    }
    if (cl.check_content) {
      std::printf("content ok: %d rooms\n", game.room_count());
      SDL_Quit();
      return 0;
    }
    if (cl.list_rooms) {
      for (int i = 0; i < game.room_count(); ++i)
        std::printf("%d %s\n", i, game.content().room_order()[static_cast<size_t>(i)].c_str());
      SDL_Quit();
      return 0;
    }

    Window window;
    const bool windowed = !options.headless;
    if (windowed && !window.open("Drizzlepot", read_window_placement(game), &error)) {
      SDL_Quit();
      return fail(error);
    }
    // In a window the state file is also kept up to date as the game runs, paused or not.
    const bool live_state = windowed && !cl.state_file.empty() && cl.state_file != "-";
    // Zero lets the first refresh write at once; later ones wait until 500 ms have passed.
    Uint64 next_state = 0;
    auto refresh_state = [&] {
      if (!live_state || SDL_GetTicks64() < next_state) return;
      next_state = SDL_GetTicks64() + 500;
      // The result is ignored on purpose of keeping the game running: a later refresh tries again,
      // and the write after the loop reports a failure.
      write_state(cl.state_file, game.state_json() + "\n");
    };
    game.start();
    size_t next_event = 0;
    Uint64 next_tick = SDL_GetTicks64();
    // With --frames 0 no frame is run, but the screenshot and state below are still written.
    while (!game.ended() && (cl.frames < 0 || game.frame() < cl.frames)) {
      long frame = game.frame() + 1;
      // When frame() is 4, events marked 5 or lower are queued before frame 5 runs. The scan stops
      // at the first later event, so events have to stand in ascending frame order to arrive on
      // time.
      while (next_event < script.size() && script[next_event].frame <= frame)
        game.input().queue(script[next_event++].event);
      if (windowed) {
        window.poll(game);
        if (!window.active()) {
          // Minimised or unfocused: nothing moves and nothing is heard until the player is back.
          game.audio().pause_all(true);
          while (!window.active() && !game.ended()) {
            refresh_state();
            window.wait(game, 100);
          }
          game.audio().pause_all(false);
          // Restarts the pacing from now; otherwise the time spent paused would count as delay.
          next_tick = SDL_GetTicks64();
        }
      }
      // Polling or waiting may have ended the game, and then no further frame must run.
      if (game.ended()) break;
      game.run_frame();
      if (windowed) {
        window.present(game.render().screen_pixels());
        refresh_state();
        // Pace to the room's rate; the game itself never reads the clock.
        next_tick += 1000 / static_cast<Uint64>(game.room().fps);
        // Whole milliseconds are used, so 60 frames a second gives steps of 16 ms. A frame that
        // finishes early sleeps for the rest of its step. A late one moves next_tick up to now, so
        // lost time is dropped and not made up by a burst of fast frames.
        Uint64 now = SDL_GetTicks64();
        if (next_tick > now) SDL_Delay(static_cast<Uint32>(next_tick - now));
        else next_tick = now;
      }
    }
    if (windowed) write_window_placement(game, window.placement());
    if (!cl.screenshot_file.empty() && !game.save_screen(cl.screenshot_file))
      code = fail(cl.screenshot_file + ": cannot be written");
    // This also runs when the file was refreshed during play, so it ends with the state after the
    // last frame.
    if (!cl.state_file.empty() && !write_state(cl.state_file, game.state_json() + "\n"))
      code = fail((cl.state_file == "-" ? std::string("standard output") : cl.state_file) + ": the state cannot be written");
  }
  SDL_Quit();
  return code;
}

}  // namespace dp
