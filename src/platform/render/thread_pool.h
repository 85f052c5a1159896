// A small persistent pool that runs the pieces of one job on several threads and waits for all
// of them. The renderer splits a pass into bands of rows; every pixel's result depends only on
// its own source and destination, so the bands may run in any order and on any thread and
// the picture is the same byte for byte as on one thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dp {

class ThreadPool {
 public:
  // `threads` counts the calling thread: 1 means no workers at all.
  explicit ThreadPool(int threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int size() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls task(i) for every i in [0, count) and returns when all calls are done. The caller
  // works too. Not re-entrant: a task must not call run() of the same pool.
  void run(int count, const std::function<void(int)>& task);

 private:
  void worker_loop();
  void work_on_current_job();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int busy_ = 0;              // workers still inside the current job
  unsigned generation_ = 0;   // bumped for every job
  bool stop_ = false;
};

}  // namespace dp
