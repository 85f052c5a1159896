/*
 * Starts programs with fork and exec, each in a process group of its own, so that a signal to the
 * negative pid also reaches the helpers they start. run() collects a program's output through a
 * pipe and blocks until it ends, while Background sends the output to a log file and leaves the
 * program running. Both read a status once with waitpid; after that the pid must not be signalled,
 * which Background records by setting pid_ to -1.
 */
#include "ship/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace dp::ship {

namespace {

// In the child: the environment, then exec; never returns.
[[noreturn]] void exec_child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
  // The game of the sanitizer build would end reporting the block fontconfig keeps for the life
  // of the process (the test programs carry that suppression, the game does not), and exit 1.
  // These tests are about the shipped game, not its memory; a value set by hand still wins.
  setenv("LSAN_OPTIONS", "detect_leaks=0", 0);
  for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied from the
  // test process.
  _exit(127);
}

pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, int out_fd) {
  const pid_t pid = fork();
  if (pid != 0) {
    if (pid > 0) setpgid(pid, pid);  // in both, so that a kill of the group never misses it
    return pid;
  }
  setpgid(0, 0);
  const int null_in = open("/dev/null", O_RDONLY);
  dup2(null_in, 0);
  dup2(out_fd, 1);
  dup2(out_fd, 2);
  exec_child(argv, env);
}

// A program ended by a signal has no exit code and gives -1.
int code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

RunResult run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
              std::chrono::seconds timeout) {
  RunResult r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  const pid_t pid = spawn(argv, env, fds[1]);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return r;
  }
  // Only the parent's end stops blocking, so a silent program cannot hold up the deadline check
  // below.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  bool done = false;
  char buf[4096];
  // Emptying the pipe on each pass keeps a talkative program from blocking on a full one.
  while (!done) {
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
    done = waitpid(pid, &status, WNOHANG) == pid;
    if (!done && std::chrono::steady_clock::now() > deadline) {
      // exit_code stays -1 on this path, even if the program ended just before the kill.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.output += "\n[killed after the time bound]";
      close(fds[0]);
      return r;
    }
    if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Picks up what was written between the last read and the exit.
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  r.exit_code = code_of(status);
  return r;
}

Background::Background(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                       const std::string& log_file) {
  const int fd = open(log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  pid_ = spawn(argv, env, fd);
  close(fd);
}

Background::~Background() { stop(); }

Background::Background(Background&& o) noexcept : pid_(o.pid_), exit_code_(o.exit_code_) { o.pid_ = -1; }

Background& Background::operator=(Background&& o) noexcept {
  if (this != &o) {
    // The program held so far must end first, or its pid would be lost and it would run on.
    stop();
    pid_ = o.pid_;
    exit_code_ = o.exit_code_;
    o.pid_ = -1;
  }
  return *this;
}

void Background::stop() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  int status = 0;
  // Allows about 2 s (100 waits of 20 ms) for a clean end. If the loop reaps the program, the next
  // waitpid returns -1, not 0, and the SIGKILL is skipped.
  for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (waitpid(pid_, &status, WNOHANG) == 0) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

bool Background::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  // Reaping here frees the pid for reuse, so it is forgotten at once and a later stop() does
  // nothing.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    exit_code_ = code_of(status);
    pid_ = -1;
    return false;
  }
  return true;
}

int Background::wait_exit(std::chrono::milliseconds timeout) {
  eventually([&] { return !running(); }, timeout);
  return pid_ > 0 ? -1 : exit_code_;
}

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return {};
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout.
bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// A file that cannot be opened reads as an empty string.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace dp::ship
