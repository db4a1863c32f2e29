/*
 * Runs a routine on a std::thread and records its end in a block that the thread and the object
 * share, so the record outlives either one. start() makes the block, the thread marks it done,
 * WaitForEnd() watches it with a time limit, and join() waits on the thread itself.
 */
#include "net/lobby/PThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "net/lobby/Bsocket.h"

struct PThread::Shared {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

namespace {

std::atomic<int> liveThreads{0};
std::atomic<int> failingStarts{0};

}  // namespace

PThread::PThread(const char* label, int priority) : label_(label), priority_(priority) { ++liveThreads; }

PThread::~PThread() {
  // Destroying a std::thread that is still joinable would terminate the process.
  if (thread_.joinable()) thread_.detach();
  --liveThreads;
}

int PThread::LiveCount() { return liveThreads; }
void PThread::FailNextStarts(int n) { failingStarts = n; }

bool PThread::start() {
  // The shared block stays after a join, so one object starts a thread successfully at most once.
  if (thread_.joinable() || shared_) return false;
  // A failed exchange reloads left, so starts racing on several threads each use up one failure.
  for (int left = failingStarts; left > 0;)
    if (failingStarts.compare_exchange_weak(left, left - 1)) return false;
  const State before = state_;
  state_ = STARTED;
  auto shared = std::make_shared<Shared>();
  // The thread holds copies of what it needs, never this object.
  std::function<void()> body = routine_ ? routine_ : std::function<void()>([this] { run(); });
  try {
    thread_ = std::thread([shared, body = std::move(body)] {
      body();
      std::lock_guard<std::mutex> hold(shared->mutex);
      shared->done = true;
      shared->ended.notify_all();
    });
  } catch (const std::system_error&) {
    state_ = before;
    return false;
  }
  shared_ = std::move(shared);
  return true;
}

bool PThread::join() {
  if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return false;
  thread_.join();
  state_ = JOINED;
  return true;
}

bool PThread::WaitForEnd(int ms) {
  if (!shared_) return true;
  std::unique_lock<std::mutex> hold(shared_->mutex);
  return shared_->ended.wait_for(hold, std::chrono::milliseconds(ms), [this] { return shared_->done; });
}

void PThread::run() { REPORT_NET_ERROR("void* PThread::run() was called. Should not happen!", "PThread"); }
