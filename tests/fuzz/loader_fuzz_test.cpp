// The loaders against damaged input: rooms, kinds, sprite indexes, paths, the progress file,
// input scripts and command lines, each damaged many times over from the game's own files.
// Whatever the damage, nothing throws out of a loader, every refusal of a file names the file
// and the line, and what is accepted plays (a room is entered and run, a script is played).
//
// CI runs a fixed seed and a bounded number of cases; more on request:
//   DRIZZLEPOT_FUZZ_CASES=2000 DRIZZLEPOT_FUZZ_SEED=5 build/test/test_fuzz
// A damaged input that breaks a rule is kept in /tmp/drizzlepot-fuzz-<class>-<case>.txt.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "fuzz/mutator.h"
#include "platform/command_line.h"
#include "platform/content_check.h"
#include "platform/game.h"
#include "platform/input.h"
#include "platform/render/sprite_bank.h"
#include "shell/game_kinds.h"
#include "support/game/headless.h"

namespace dp::testing {
namespace {

namespace fs = std::filesystem;
using fuzz::Mutator;

// An unset variable and an empty one both give the fallback. Any other text goes through atol,
// which reads text with no leading number as 0.
long env_number(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atol(v) : fallback;
}

long cases_per_class() { return env_number("DRIZZLEPOT_FUZZ_CASES", 150); }
uint64_t base_seed() { return static_cast<uint64_t>(env_number("DRIZZLEPOT_FUZZ_SEED", 17)); }

std::string read_file(const fs::path& p) {
  // Binary mode keeps the bytes as they are, line endings included, so the damage starts from
  // exactly what the file holds. A file that cannot be opened reads as an empty string.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

const fs::path kContent = DRIZZLEPOT_CONTENT_DIR;

// Every line of a refusal says where: "file:line: what".
bool has_a_place(const std::string& line) {
  // Tries each colon in turn, because a path or a message may hold colons of its own. In
  // "a:b.json:12: bad" the colon at 1 has no digits after it; the one at 8 is followed by 12 and
  // ": ", so the line passes.
  for (size_t colon = line.find(':'); colon != std::string::npos; colon = line.find(':', colon + 1)) {
    size_t end = colon + 1;
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    // Four things are needed: a name before the colon, at least one digit, the ": " after the
    // digits, and some text behind that. "x.json:12: " with nothing after it does not count.
    if (colon > 0 && end > colon + 1 && line.compare(end, 2, ": ") == 0 && end + 2 < line.size()) return true;
  }
  return false;
}

bool every_line_has_a_place(const std::string& error) {
  // A refusal that says nothing breaks the rule too. So does a blank line between two good ones,
  // while a single newline at the very end adds no line to check.
  if (error.empty()) return false;
  std::istringstream lines(error);
  for (std::string line; std::getline(lines, line);)
    if (!has_a_place(line)) return false;
  return true;
}

// A case that runs for a minute has hung: the run stops and says which case it was.
class Watchdog {
 public:
  explicit Watchdog(std::string cls) : cls_(std::move(cls)), thread_([this] { watch(); }) {}
  ~Watchdog() {
    // The flag must be set before the join, or the loop in watch() would not end. The thread sees
    // it after its current sleep, so this can wait about 200 ms. Without the join, destroying a
    // running std::thread would terminate the program.
    done_ = true;
    thread_.join();
  }
  void start_case(long i) {
    case_ = i;
    started_ = now();
  }

 private:
  static long now() {
    // The steady clock does not jump when the system time is set, so a case's running time is
    // measured truly.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void watch() {
    while (!done_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (case_ >= 0 && now() - started_ > 60'000) {
        std::fprintf(stderr, "fuzz %s: case %ld has run for a minute (seed %llu): a hang\n", cls_.c_str(),
                     case_.load(), static_cast<unsigned long long>(base_seed()));
        // One thread cannot unwind a loader that hangs in another, so the whole process ends. The
        // line printed before it gives the class, case and seed needed to run the case again.
        std::abort();
      }
    }
  }
  std::string cls_;
  std::atomic<long> case_{-1};
  std::atomic<long> started_{0};
  std::atomic<bool> done_{false};
  // Declared last on purpose: members are built in order, and the thread starts reading the name
  // and the atomics as soon as it exists.
  std::thread thread_;
};

// One class of damaged input: how many cases, how each ended, and the broken rules.
class Tally {
 public:
  // The tests build one Tally and call next() at the start of each case, which counts it, restarts
  // the watchdog's minute and hands out the damage source for that case.
  explicit Tally(std::string cls) : cls_(std::move(cls)), dog_(cls_) {}
  ~Tally() {
    std::printf("fuzz %-9s %6ld cases %6ld accepted %6ld refused %4ld broken rules\n", cls_.c_str(), cases_,
                accepted_, refused_, broken_);
  }
  Mutator next(long i) {
    ++cases_;
    index_ = i;
    dog_.start_case(i);
    // The seed depends only on the base seed, the class name and the case number, so the damage
    // source of case 90 does not depend on the cases before it. With base seed 17 the first term
    // is 17000051; the sum wraps as unsigned arithmetic. std::hash may differ between standard
    // libraries, and the seeds with it.
    return Mutator(base_seed() * 1000003u + std::hash<std::string>{}(cls_) * 7919u + static_cast<uint64_t>(i));
  }
  void accepted() { ++accepted_; }
  void refused() { ++refused_; }
  // A broken rule: a test failure, with the input kept for the rerun.
  void broken(const std::string& rule, const std::string& input) {
    // Counted apart from accepted and refused: a refusal with no place adds one to both refused
    // and broken, so the printed columns need not add up to the cases.
    ++broken_;
    const std::string keep = "/tmp/drizzlepot-fuzz-" + cls_ + "-" + std::to_string(index_) + ".txt";
    write_file(keep, input);
    // ADD_FAILURE does not leave the test, so the remaining cases still run and one run can report
    // several broken inputs.
    ADD_FAILURE() << cls_ << " case " << index_ << ": " << rule << " (input kept in " << keep << ")";
  }
  // The outcome of a loader: accepted, or refused with a place on every line.
  void loaded(bool ok, const std::string& error, const std::string& input) {
    if (ok) {
      accepted();
      return;
    }
    refused();
    if (!every_line_has_a_place(error)) broken("a refusal without its place: " + error.substr(0, 300), input);
  }

 private:
  // Must stay above dog_, which is built from this name; members are built in the order they are
  // declared.
  std::string cls_;
  Watchdog dog_;
  long cases_ = 0, accepted_ = 0, refused_ = 0, broken_ = 0, index_ = 0;
};

// Runs `body` and turns an exception out of it into a broken rule: out of a loader, the game
// would die of it.
template <class F>
void guarded(Tally& t, const std::string& input, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    // Only what is derived from std::exception has a text to report; the catch below takes
    // whatever else is thrown. Either way the loop goes on to the next case.
    t.broken(std::string("an exception: ") + e.what(), input);
  } catch (...) {
    t.broken("an exception of no known type", input);
  }
}

// Words of the game to put in the wrong places.
std::vector<std::string> game_words(const Game& g) {
  // Besides field names the list holds a file name of 304 characters, a path that climbs out of
  // its directory, and numbers as text. Kind names and room keys come from the loaded game, so new
  // ones join the list by themselves.
  std::vector<std::string> words = {"instances", "fields",  "kind",   "x",     "y",      "scale", "angle",
                                    "views",     "view",    "port",   "width", "height", "fps",   "background",
                                    "path",      "basins",  "points", "closed", "frames", "size", "origin",
                                    "physics",   "shape",   "box",    "radius", "parent", "sprite", "tags",
                                    std::string(300, 'n') + ".svg", "../../etc/passwd", "145", "999"};
  for (const auto& k : g.kinds().all()) words.push_back(k->name);
  for (const auto& [key, check] : g.kinds().room_keys()) words.push_back(key);
  return words;
}

// The game every played case runs in, made again when a case ends it.
class SharedGame {
 public:
  // The directory must exist and SDL must be set up before restart(), which builds the first Game
  // on both.
  SharedGame() : data_dir_(make_temp_dir("drizzlepot-fuzz")) {
    init_headless_sdl();
    restart();
  }
  ~SharedGame() {
    // The game goes before the directory it was given. The error_code form of remove_all reports a
    // failure there instead of throwing it out of a destructor.
    game_.reset();
    std::error_code ec;
    fs::remove_all(data_dir_, ec);
  }
  // The reference holds only until restart() puts another game in place, which play() may do, so
  // ask again for each case rather than keep it.
  Game& game() { return *game_; }
  const std::string& data_dir() const { return data_dir_; }
  void restart() {
    // The new Game is fully built before the old one is destroyed, so for a moment both exist on
    // the same data directory.
    game_ = std::make_unique<Game>(headless_options(data_dir_, kRestRoom), game_registrars());
    if (game_->ok()) game_->start();
  }
  // Plays `frames` frames in a room, then goes back to rest.
  void play(const std::string& room, int frames, const std::vector<InputEvent>& events = {}) {
    game_->goto_room(room);
    game_->run_frame();  // the change of room happens at the end of this frame
    // Queued after the frame that changes the room, so the events meet the room under test and not
    // the rest room. All of them are queued before its first played frame.
    for (const InputEvent& e : events) game_->input().queue(e);
    for (int i = 0; i < frames && !game_->ended(); ++i) game_->run_frame();
    // The parsed value is not used: parse() throws on text that is not JSON, and guarded() turns
    // that into a broken rule.
    const nlohmann::json report = nlohmann::json::parse(game_->state_json());  // the report reads back
    (void)report;
    game_->goto_room(kRestRoom);
    game_->run_frame();
    // A case may have ended the game or left it in another room. A fresh game then keeps that from
    // spoiling the next case.
    if (game_->ended() || game_->room_name() != kRestRoom) restart();
  }
  static constexpr const char* kRestRoom = "room_setting";

 private:
  std::string data_dir_;
  std::unique_ptr<Game> game_;
};

TEST(LoaderFuzz, Rooms) {
  SharedGame shared;
  ASSERT_TRUE(shared.game().ok()) << shared.game().error();
  const std::vector<std::string> seeds = {
      read_file(kContent / "rooms/room_Drizzlepot_01.json"), read_file(kContent / "rooms/room_Drizzlepot_06.json"),
      read_file(kContent / "rooms/room_Drizzlepot_13.json"), read_file(kContent / "rooms/room_Drizzlepot_17.json"),
      read_file(kContent / "rooms/room_props_test_boat.json")};
  const std::vector<std::string> words = game_words(shared.game());
  const std::string file = shared.data_dir() + "/fuzz_room.json";
  Tally t("room");
  for (long i = 0; i < cases_per_class(); ++i) {
    Mutator m = t.next(i);
    const std::string text = m.mutate(m.pick(seeds), words);
    write_file(file, text);
    guarded(t, text, [&] {
      std::string name, error;
      const bool ok = shared.game().add_room_file(file, &name, &error);
      // The loader fills in the room's name, and the accepted room is played under that name,
      // since the damage may have touched anything in the text.
      t.loaded(ok, error, text);
      if (ok) shared.play(name, 3);
    });
  }
}

TEST(LoaderFuzz, Kinds) {
  SharedGame shared;
  ASSERT_TRUE(shared.game().ok()) << shared.game().error();
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(kContent / "kinds")) files.push_back(e.path());
  // Directory order is not specified. Sorting makes the same random pick choose the same file on
  // each run, which a repeatable seed needs.
  std::sort(files.begin(), files.end());
  const std::vector<std::string> words = game_words(shared.game());
  const fs::path dir = shared.data_dir() + "/kinds";
  fs::create_directories(dir);
  Tally t("kinds");
  for (long i = 0; i < cases_per_class(); ++i) {
    Mutator m = t.next(i);
    const fs::path& damaged = m.pick(files);
    const std::string text = m.mutate(read_file(damaged), words);
    write_file(dir / damaged.filename(), text);
    guarded(t, text, [&] {
      // A new registry for each case, so nothing taken from one damaged file reaches the next. The
      // registrars run first, then the files load in sorted order, then finish() closes the set.
      KindRegistry kinds;
      for (const Game::Registrar& r : game_registrars()) r(kinds);
      std::string error;
      bool ok = true;
      for (const fs::path& f : files) {
        // Only the damaged file is read from the temporary directory; the others come from the
        // content directory, so each case tests one bad file among good ones.
        const std::string path = f == damaged ? (dir / f.filename()).string() : f.string();
        // Stops at the first refusal, so the error text checked below is the one that file gave.
        if (!(ok = kinds.load(path, &error))) break;
      }
      if (ok) ok = kinds.finish(&error);
      if (ok) {
        // The rooms against the damaged kinds, as loading checks them.
        std::vector<ContentFault> faults = check_content(shared.game().content(), kinds);
        error.clear();
        for (const ContentFault& f : faults) {
          // One fault to a line, without a trailing newline, because loaded() checks each line for
          // its own place.
          if (!error.empty()) error += '\n';
          error += f.text();
        }
        ok = faults.empty();
      }
      t.loaded(ok, error, text);
    });
  }
}

TEST(LoaderFuzz, Sprites) {
  const std::string dir = make_temp_dir("drizzlepot-fuzz-sprites");
  fs::create_directories(dir + "/sprites");
  std::vector<fs::path> indexes;
  // Pictures are linked rather than copied, and the JSON indexes are left out, so the damaged
  // index.json written for each case is the only index in the directory.
  for (const auto& e : fs::directory_iterator(kContent / "sprites")) {
    if (e.path().extension() == ".json") indexes.push_back(e.path());
    else fs::create_symlink(e.path(), dir + "/sprites/" + e.path().filename().string());
  }
  std::sort(indexes.begin(), indexes.end());
  // The smaller indexes: each case decodes every picture its index names.
  std::vector<fs::path> seeds;
  for (const fs::path& p : indexes)
    if (fs::file_size(p) < 2500) seeds.push_back(p);
  // If content grew until no index was under 2500 bytes, there would be nothing to pick from;
  // better to stop here than in the loop.
  ASSERT_FALSE(seeds.empty());
  const std::vector<std::string> words = {"frames", "size", "origin", "mask", "box", "precise",
                                          "spr_blob.svg", std::string(300, 'n') + ".svg", "../rooms.json", "spr_blob"};
  Tally t("sprites");
  for (long i = 0; i < cases_per_class(); ++i) {
    Mutator m = t.next(i);
    const std::string text = m.mutate(read_file(m.pick(seeds)), words);
    write_file(dir + "/sprites/index.json", text);
    guarded(t, text, [&] {
      SpriteBank bank;
      std::string error;
      const bool ok = bank.load(dir, &error);
      t.loaded(ok, error, text);
    });
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(LoaderFuzz, Paths) {
  const std::string dir = make_temp_dir("drizzlepot-fuzz-paths");
  const std::vector<std::string> seeds = {read_file(kContent / "paths/145.json"), read_file(kContent / "paths/0.json")};
  Tally t("paths");
  for (long i = 0; i < cases_per_class(); ++i) {
    Mutator m = t.next(i);
    const std::string text = m.mutate(m.pick(seeds), {"points", "closed"});
    const std::string file = dir + "/145.json";
    write_file(file, text);
    guarded(t, text, [&] {
      Path p;
      std::string error;
      const bool ok = load_path(file, &p, &error);
      t.loaded(ok, error, text);
      if (!ok) return;
      // An accepted path is walked end to end.
      const float len = p.length();
      // Asks for the point at the full length, the far edge of the range, where a bad length or a
      // division by zero would show as a value that is not finite.
      const Vec2 end = p.at_distance(len);
      if (!std::isfinite(len) || !std::isfinite(end.x) || !std::isfinite(end.y))
        t.broken("an accepted path that is not finite", text);
    });
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(LoaderFuzz, ProgressFile) {
  SharedGame shared;
  ASSERT_TRUE(shared.game().ok()) << shared.game().error();
  // Three layouts to damage: spaces around the equals sign, CRLF line ends with no spaces beside a
  // foreign key, and a comment with a second section.
  const std::vector<std::string> seeds = {"[Settings]\nglobal.progress_counter = 12\n",
                                          "[Settings]\r\nglobal.progress_counter=3\r\nother = x\r\n",
                                          "; kept\n[Settings]\nglobal.progress_counter = 80\n[More]\na = b\n"};
  const std::string file = shared.data_dir() + "/game_progress_setting.ini";
  Tally t("progress");
  for (long i = 0; i < cases_per_class(); ++i) {
    Mutator m = t.next(i);
    const std::string text = m.mutate(m.pick(seeds), {"Settings", "global.progress_counter", "="});
    write_file(file, text);
    guarded(t, text, [&] {
      Game& g = shared.game();
      // -7 lies outside the accepted range of 0 to 1000000, so getting it back means that no value
      // was read.
      const int read = g.read_progress(-7);
      if (read != -7 && (read < 0 || read > 1'000'000)) t.broken("progress read as " + std::to_string(read), text);
      // Whatever the file held, a write is read back.
      const int written = read < 0 ? 5 : std::min(read + 1, 1'000'000);  // the most a file holds
      if (!g.write_progress(written)) t.broken("a write of the progress failed", text);
      else if (g.read_progress(-7) != written) t.broken("a written progress does not read back", text);
      // Judged by the first read, before the write put a good value into the file.
      read < 0 ? t.refused() : t.accepted();
    });
  }
}

TEST(LoaderFuzz, InputScripts) {
  SharedGame shared;
  ASSERT_TRUE(shared.game().ok()) << shared.game().error();
  const std::vector<std::string> seeds = {
      "5 press 300 400\n6 move 350 420\n7 move 420 480\n8 release 420 480\n",
      "# a comment\n2 press-right 10 10\n3 release-right 10 10\n4 key SPACE\n5 key S\n",
      "1 press 640 700\n2 release 640 700\n3 press 200 300\n4 move -50 900\n5 release 1300 -20\n"};
  const std::vector<std::string> words = {"press", "move", "release", "key", "ESCAPE", "-3.4e38", "1e309", "nan", "inf"};
  Tally t("input");
  for (long i = 0; i < cases_per_class(); ++i) {
    Mutator m = t.next(i);
    std::string text = m.mutate(m.pick(seeds), words);
    // Some cases get one more line in the script's own form, frame, word and two numbers, so that
    // odd numbers also arrive in lines the damage has not broken.
    if (m.chance(30)) text += std::to_string(m.below(9)) + " " + m.pick(words) + " " + m.odd_number() + " " + m.odd_number() + "\n";
    guarded(t, text, [&] {
      std::vector<ScriptedEvent> script;
      std::string error;
      const bool ok = parse_input_script(text, "fuzz.txt", &script, &error);
      t.loaded(ok, error, text);
      if (!ok) return;
      std::vector<InputEvent> events;
      // The frame numbers are dropped. A press at frame 5 and a release at frame 8 are both queued
      // before the first of the three played frames.
      for (const ScriptedEvent& e : script) events.push_back(e.event);
      shared.play("room_Drizzlepot_01", 3, events);
    });
  }
}

TEST(LoaderFuzz, Arguments) {
  const std::vector<std::vector<std::string>> seeds = {
      {"--headless", "--frames", "10", "--room", "room_Drizzlepot_01", "--state", "-"},
      {"--headless", "--frames", "3", "--room-file", "/tmp/x.json", "--screenshot", "/tmp/x.png"},
      {"--check-content", "--content", "/tmp"},
      {"--headless", "--frames", "1", "--input", "/tmp/in.txt", "--data-dir", "/tmp"}};
  // Beside real options stand an empty argument, a very long one, and numbers that are too large,
  // negative, signed, spaced, hexadecimal or in exponent form, aimed at the reading of the frame
  // count.
  const std::vector<std::string> words = {"--headless", "--frames", "--room", "--room-file", "--state", "-",
                                          "--screenshot", "--input", "--content", "--data-dir", "--help", "",
                                          "/dev/full", "/tmp", "99999999999999999999", "-1", "0", "1e3", " 5",
                                          "5 ", "+5", "0x10", std::string(5000, 'a')};
  Tally t("arguments");
  for (long i = 0; i < cases_per_class(); ++i) {
    Mutator m = t.next(i);
    std::vector<std::string> args = m.pick(seeds);
    for (int r = 0, rounds = 1 + static_cast<int>(m.below(3)); r < rounds; ++r) {
      // The position may be one past the last argument. With seven arguments, 7 lets an insertion
      // append, while the other three changes skip it because no argument stands there. This also
      // covers a list that has been erased down to nothing.
      const size_t at = m.below(args.size() + 1);
      switch (m.below(4)) {
        case 0: args.insert(args.begin() + static_cast<long>(at), m.pick(words)); break;
        case 1: if (at < args.size()) args.erase(args.begin() + static_cast<long>(at)); break;
        case 2: if (at < args.size()) args[at] = m.pick(words); break;
        default: if (at < args.size()) args[at] = m.mutate(args[at], words); break;
      }
    }
    std::string shown;
    // The brackets keep empty arguments and spaces visible in the kept input, as in "[--frames] [
    // 5] ".
    for (const std::string& a : args) shown += "[" + a + "] ";
    guarded(t, shown, [&] {
      CommandLine cl;
      std::string error;
      if (!parse_command_line(args, &cl, &error)) {
        t.refused();
        // Arguments have no file or line, so loaded() does not fit here. The rule is instead a
        // message that is not empty and holds no newline.
        if (error.empty() || error.find('\n') != std::string::npos) t.broken("a refusal not in one line", shown);
        return;
      }
      t.accepted();
      if (cl.frames < -1 || cl.frames > 100'000'000) t.broken("frames beyond bounds: " + std::to_string(cl.frames), shown);
      // -1 passes the bounds above, but not together with headless, which needs a frame count of 0
      // or more.
      if (cl.headless && cl.frames < 0) t.broken("headless with no frames", shown);
    });
  }
}

}  // namespace
}  // namespace dp::testing
