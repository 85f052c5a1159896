// The frame loop, kinds, timers, room changes and the input script.
#include <gtest/gtest.h>

#include <fstream>

#include "harness.h"

namespace dp::testing {
namespace {

// Records every handler call as "frame:event".
std::vector<std::string> g_log;

// Leaves a trace of the engine's calls in g_log, which the frame loop test compares with the
// expected order. Timers 3 and 1 fall due in the same frame, while timer 0 keeps re-arming itself.
class Recorder : public Entity {
 public:
  void on_create() override {
    log("create");
    // Timer 3 is armed before timer 1 with the same delay, yet the test expects timer 1 first:
    // timers due together fire by number, not by arming order.
    set_timer(3, 2);
    set_timer(1, 2);
    set_timer(0, 5);
  }
  void on_timer(int t) override {
    log("timer" + std::to_string(t));
    if (t == 0) set_timer(0, 5);  // re-armed in its own handler: repeats
  }
  void on_step() override { log("step"); }
  void on_end_step() override { log("end"); }
  void on_global_press(MouseButton) override { log("press"); }
  void on_draw(int v) override { log("draw" + std::to_string(v)); }
  void on_draw_end(int v) override { log("drawend" + std::to_string(v)); }

 private:
  void log(const std::string& what) {
    // The frame number in front lets a test pick out one frame's events by prefix.
    g_log.push_back(std::to_string(game().frame()) + ":" + what);
  }
};

// Asks for another room and reads the current room right after.
int g_seen_index = -2;
class RoomAsker : public Entity {
 public:
  void on_global_press(MouseButton) override {
    game().goto_room("room_Drizzlepot_02");
    // The starting value of -2 differs from the -1 the test expects, so a handler that never ran
    // cannot pass for one that saw the old room.
    g_seen_index = game().room_index();
  }
};

void test_kinds(KindRegistry& k) {
  k.add_class<Recorder>("test_recorder");
  k.add("test_base");
  k.add("test_derived", "test_base");
  k.add_class<RoomAsker>("test_asker");
}

std::string write_room(const std::string& json) {
  // mkdtemp writes the unique name over the X's, so this must be a writable array, not a string
  // literal.
  char tmpl[] = "/tmp/drizzlepot-room-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string file = dir + "/room_engine_test.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // path is handed to the game.
  std::ofstream(file) << json;
  return file;
}

TEST(Engine, FrameLoopRunsHandlersInOrderAndTimersInFrames) {
  // The log is global and would otherwise still hold events from an earlier test in the same
  // process.
  g_log.clear();
  std::string room = write_room(R"({"instances": [{"kind": "test_recorder"}]})");
  Harness h("", "", {test_kinds}, room);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  h.run(1);
  // The press is queued between frames and reaches the handlers in frame 2, after that frame's
  // timers and before its step.
  h.press(10, 10);
  h.run(1);
  h.run(8);
  auto has = [](const std::string& s) {
    return std::find(g_log.begin(), g_log.end(), s) != g_log.end();
  };
  std::vector<std::string> frame2(g_log.begin(), g_log.end());
  std::erase_if(frame2, [](const std::string& s) { return s.rfind("2:", 0) != 0; });
  EXPECT_EQ(frame2, (std::vector<std::string>{"2:timer1", "2:timer3", "2:press", "2:step",
                                              "2:end", "2:draw0", "2:drawend0"}));
  EXPECT_EQ(g_log.front(), "0:create");
  // Armed in frame 0 for 5 frames, timer 0 fires in frame 5 and, re-armed there, again in frame
  // 10, the last of the 1 + 1 + 8 frames run.
  EXPECT_TRUE(has("5:timer0"));
  EXPECT_TRUE(has("10:timer0")) << "a timer re-armed in its handler repeats";
  EXPECT_FALSE(has("6:timer0"));
}

TEST(Engine, DerivedKindsCountAsTheirParentInCreationOrder) {
  std::string room = write_room(R"({"instances": [
      {"kind": "test_derived", "x": 1}, {"kind": "test_base", "x": 2},
      {"kind": "test_derived", "x": 3}]})");
  Harness h("", "", {test_kinds}, room);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  // Asking for the parent kind also returns instances of the derived one, mixed in creation order,
  // not grouped by kind.
  auto base = h.game->all("test_base");
  ASSERT_EQ(base.size(), 3u);
  EXPECT_EQ(base[0]->x(), 1);
  EXPECT_EQ(base[1]->x(), 2);
  EXPECT_EQ(base[2]->x(), 3);
  EXPECT_EQ(h.game->count("test_derived"), 2);
  EXPECT_TRUE(base[0]->is("test_base"));
  EXPECT_FALSE(base[1]->is("test_derived"));
  // The entity leaves counts and lookups at once, with no frame run in between. Its id is still
  // read through the pointer below, so the object itself must outlast the call to destroy.
  base[0]->destroy();
  EXPECT_EQ(h.game->count("test_base"), 2);
  EXPECT_EQ(h.game->find(base[0]->id()), nullptr);
  EXPECT_EQ(h.game->create("no_such_kind", 0, 0), nullptr);
}

TEST(Engine, RoomChangeWaitsForTheEndOfTheFrame) {
  std::string room = write_room(R"({"instances": [{"kind": "test_asker"}]})");
  Harness h("", "", {test_kinds}, room);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  ASSERT_EQ(h.game->count("test_asker"), 1);
  h.press(5, 5);
  h.run(1);
  // The room came from a file and reports index -1. Still seeing it after goto_room shows that the
  // call only records the request, and the swap follows once the handlers are done.
  EXPECT_EQ(g_seen_index, -1) << "the asking handler still saw the room being left";
  EXPECT_EQ(h.game->room_name(), "room_Drizzlepot_02");
  EXPECT_EQ(h.game->count("test_asker"), 0);
}

TEST(Engine, BadContentNamesFileAndLine) {
  // The comma before the closing brace on the third line is invalid JSON, and the message must
  // point to that line. The second room is valid JSON but lacks a required field.
  std::string bad_json = write_room("{\n  \"instances\": [\n    {\"kind\": \"replay\",}\n  ]\n}");
  Harness h1("", "", {}, bad_json);
  EXPECT_FALSE(h1.game->ok());
  EXPECT_NE(h1.game->error().find("room_engine_test.json:3"), std::string::npos)
      << h1.game->error();
  std::string no_kind = write_room("{\"instances\": [\n {\"x\": 3}\n]}");
  Harness h2("", "", {}, no_kind);
  EXPECT_FALSE(h2.game->ok());
  EXPECT_NE(h2.game->error().find("needs a \"kind\""), std::string::npos) << h2.game->error();
}

TEST(Engine, InputScriptParsesAndReportsBadLines) {
  std::vector<ScriptedEvent> events;
  std::string error;
  ASSERT_TRUE(parse_input_script("# a drag\n10 press 5 6\n11 move 7 8\n12 release 7 8\n"
                                 "13 press-right 1 2\n20 key S\n21 key BACK\n",
                                 "drag.txt", &events, &error))
      << error;
  // Seven lines give six events because the comment line yields none.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].frame, 10);
  EXPECT_EQ(events[0].event.type, InputEvent::Type::Press);
  EXPECT_FLOAT_EQ(events[1].event.screen.y, 8);
  EXPECT_EQ(events[3].event.button, MouseButton::Right);
  EXPECT_EQ(events[4].event.key, 83);
  EXPECT_EQ(events[5].event.key, keys::kBack);
  for (const char* bad : {"x press 1 2", "5 jump 1 2", "5 press 1", "5 key NOPE", "5 press 1 2 3"}) {
    events.clear();
    EXPECT_FALSE(parse_input_script(std::string("\n") + bad, "bad.txt", &events, &error)) << bad;
    EXPECT_EQ(error.rfind("bad.txt:2:", 0), 0u) << error;
  }
}

}  // namespace
}  // namespace dp::testing

namespace dp::testing {
namespace {

std::vector<long> g_chain;
// Timer 0 arms timer 5 with 3 frames: it must fire exactly 3 frames later.
class TimerChain : public Entity {
 public:
  void on_create() override { set_timer(0, 2); }
  void on_timer(int t) override {
    g_chain.push_back(game().frame());
    // Timer 5 comes after timer 0 in number order, so counting it down in the pass that armed it
    // would fire it in frame 4. The expected frame is 2 + 3 = 5.
    if (t == 0) set_timer(5, 3);
  }
};

TEST(Engine, TimerArmedByAnotherTimerCountsFromTheNextFrame) {
  g_chain.clear();
  char tmpl[] = "/tmp/drizzlepot-room-XXXXXX";
  std::string file = std::string(mkdtemp(tmpl)) + "/room_chain_test.json";
  std::ofstream(file) << R"({"instances": [{"kind": "test_chain"}]})";
  Harness h("", "", {[](KindRegistry& k) { k.add_class<TimerChain>("test_chain"); }}, file);
  ASSERT_TRUE(h.game->ok()) << h.game->error();
  h.run(10);
  EXPECT_EQ(g_chain, (std::vector<long>{2, 5}));
}

}  // namespace
}  // namespace dp::testing

namespace dp::testing {
namespace {

TEST(Engine, FieldsOfAnEntityOutliveTheDefinitionItWasMadeFrom) {
  Harness h("room_Drizzlepot_02");
  Entity* e = nullptr;
  {
    InstanceDef def;
    def.kind = "home";
    def.fields = {{"speed", 7.5}, {"label", "far"}};
    // The definition goes out of scope right after this, so the entity must hold its own copy of
    // the fields for the reads below to be valid.
    e = h.game->create(def);
  }
  ASSERT_NE(e, nullptr);
  EXPECT_DOUBLE_EQ(e->field("speed", 0), 7.5);
  EXPECT_EQ(e->field_text("label"), "far");
  // An entity made without a definition has no such field and returns the fallback, so values do
  // not leak from one instance to others of its kind.
  EXPECT_DOUBLE_EQ(h.game->create("home", 1, 1)->field("speed", -1), -1);
}

}  // namespace
}  // namespace dp::testing
