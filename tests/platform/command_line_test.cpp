// The command line: good combinations parse, bad ones are refused with a message.
#include <gtest/gtest.h>

#include "platform/command_line.h"

namespace dp {
namespace {

// Feeds argument lists to parse_command_line, which fills a CommandLine or returns false with a
// message, and to run_game, whose result is the exit code. Valid lists must land in the right
// fields, and bad ones must be refused with a reason. The help text is held against the same
// options the parser accepts, so the two cannot drift apart unnoticed for the options listed.
TEST(CommandLine, ParsesEveryOption) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(parse_command_line({"--room", "room_Drizzlepot_05", "--data-dir", "/tmp/d",
                                  "--headless", "--frames", "120", "--input", "in.txt",
                                  "--screenshot", "s.png", "--state", "-"},
                                 &cl, &error))
      << error;
  EXPECT_EQ(cl.room, "room_Drizzlepot_05");
  EXPECT_EQ(cl.data_dir, "/tmp/d");
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.frames, 120);
  EXPECT_EQ(cl.input_file, "in.txt");
  EXPECT_EQ(cl.screenshot_file, "s.png");
  EXPECT_EQ(cl.state_file, "-");
}

TEST(CommandLine, RefusesBadArguments) {
  // In order: a missing value, a word for a number, a negative count, headless without a frame
  // count, two room sources at once, an unknown option, and an option standing where a value
  // belongs.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},
      {"--frames", "ten"},
      {"--frames", "-5"},
      {"--headless"},
      {"--room", "a", "--room-file", "b.json"},
      {"--bogus"},
      {"--room", "--headless"},
  };
  for (const auto& args : bad) {
    CommandLine cl;
    std::string error;
    EXPECT_FALSE(parse_command_line(args, &cl, &error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

// Every option the parser takes has its own line in the help, and --version stands alone.
TEST(CommandLine, TheHelpHasALineForEveryOption) {
  // The first word of each row is the one looked up in the help; --headless brings --frames
  // because it is refused alone.
  const std::vector<std::vector<std::string>> options = {
      {"--room", "r"}, {"--room-file", "f"}, {"--data-dir", "d"}, {"--content", "c"},
      {"--headless", "--frames", "1"}, {"--frames", "1"}, {"--input", "i"}, {"--screenshot", "s"},
      {"--state", "-"}, {"--list-rooms"}, {"--check-content"}, {"--version"}, {"--help"}};
  const std::string help = usage_text();
  for (const auto& args : options) {
    CommandLine cl;
    std::string error;
    EXPECT_TRUE(parse_command_line(args, &cl, &error)) << args[0] << ": " << error;
    // The space after the name keeps --room from being satisfied by the line for --room-file.
    EXPECT_NE(help.find("\n  " + args[0] + " "), std::string::npos) << args[0] << " has no line in\n" << help;
  }
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(parse_command_line({"--version"}, &cl, &error));
  EXPECT_TRUE(cl.version);
  EXPECT_EQ(version_text().rfind("drizzlepot ", 0), 0u);
  EXPECT_EQ(run_game({"--version"}, {}), 0);
}

TEST(CommandLine, BadContentOrArgumentsExitWithTwo) {
  EXPECT_EQ(run_game({"--bogus"}, {}), 2);
  EXPECT_EQ(run_game({"--content", "/nonexistent/content", "--check-content"}, {}), 2);
}

}  // namespace
}  // namespace dp
