// Running the real programs from a test: the built and the installed game, cmake, cpack,
// dpkg-deb, an X server and xdotool.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dp::ship {

struct RunResult {
  int exit_code = -1;  // -1: did not start or was killed
  std::string output;  // standard output and error together
};

// Runs argv[0] (looked up on PATH) with extra environment variables and waits for it, killing
// it after `timeout`.
RunResult run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
              std::chrono::seconds timeout = std::chrono::seconds(120));

// A program left running; killed (its whole process group) when the object goes.
class Background {
 public:
  Background() = default;
  Background(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& log_file);
  ~Background();
  Background(Background&& o) noexcept;
  Background& operator=(Background&& o) noexcept;
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Waits up to `timeout` for the program to end by itself; its exit code, or -1.
  int wait_exit(std::chrono::milliseconds timeout);
  bool running();

 private:
  void stop();
  pid_t pid_ = -1;
  int exit_code_ = -1;
};

// The program's full path when it is on PATH, else "".
std::string find_program(const std::string& name);
// Polls `ready` every 50 ms until it holds or `timeout` passes.
bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds timeout);
std::string read_text(const std::string& path);

}  // namespace dp::ship
