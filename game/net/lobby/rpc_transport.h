#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "net/lobby/PThread.h"
#include "net/lobby/rpc_message.h"
#include "net/lobby/thread_safe_list.h"

class Bsocket;
class CMNIdentity;

// The entry of the handler table: one routine of the class that bears the target identity, called with
// the message's decoded arguments.
class RpcHandler {
public:
  virtual ~RpcHandler() = default;
  // The arguments it takes, as RpcSignature gives them.
  virtual std::string Signature() const = 0;
  // False when the object is not of the handler's class.
  virtual bool Invoke(CMNIdentity* target, const std::vector<RpcValue>& values) = 0;
};

// A handler per signature: integers arrive as uint32_t in host order, texts as NUL-ended pointers
// into the message.
template <class T, class... Args>
class RpcMemberHandler : public RpcHandler {
public:
  explicit RpcMemberHandler(void (T::*routine)(Args...)) : routine_(routine) {}
  std::string Signature() const override { return {Code<Args>()...}; }
  bool Invoke(CMNIdentity* target, const std::vector<RpcValue>& values) override {
    T* object = dynamic_cast<T*>(target);
    if (!object || values.size() != sizeof...(Args)) return false;
    Call(object, values, std::index_sequence_for<Args...>{});
    return true;
  }

private:
  template <class A>
  static constexpr char Code() {
    static_assert(std::is_same_v<A, uint32_t> || std::is_same_v<A, const char*>);
    return std::is_same_v<A, uint32_t> ? 'i' : 't';
  }
  template <class A>
  static A Arg(const RpcValue& value) {
    if constexpr (std::is_same_v<A, uint32_t>)
      return value.integer;
    else
      return value.text;
  }
  template <size_t... I>
  void Call(T* object, const std::vector<RpcValue>& values, std::index_sequence<I...>) {
    (object->*routine_)(Arg<Args>(values[I])...);
  }

  void (T::*routine_)(Args...);
};

template <class T, class... Args>
std::unique_ptr<RpcHandler> MakeRpcHandler(void (T::*routine)(Args...)) {
  return std::make_unique<RpcMemberHandler<T, Args...>>(routine);
}

// The process-wide table of 24 slots. A slot is filled once: a handler for a filled slot, or one whose
// signature is not its id's, is dropped (false). The table is cleared only while no transport runs.
bool SetRpcHandler(uint32_t id, std::unique_ptr<RpcHandler> handler);
bool ClearRpcHandlers();
RpcHandler* GetRpcHandler(uint32_t id);

// The traffic of one connection: a writer thread drains the send queue into the socket, a reader thread
// reads frames and runs their handlers, one at a time in the order they came.
class RpcTransport {
public:
  static constexpr size_t MaxQueued = 1024;

  RpcTransport(Bsocket& socket, int32_t maxLength);
  // Shutdown with the second's grace.
  ~RpcTransport();
  RpcTransport(const RpcTransport&) = delete;
  RpcTransport& operator=(const RpcTransport&) = delete;

  bool start();
  // Stops the threads at once: the socket is shut down.
  void stop();
  bool joinReader() { return reader_.join(); }
  bool joinWriter() { return writer_.join(); }
  // The writer sends what is queued (at most ms), then the socket is shut down and both threads joined.
  void Shutdown(int ms);

  // Called on the reader thread when it ends; set before start.
  void SetReaderEndHook(std::function<void()> hook) { readerEnd_ = std::move(hook); }
  // Messages go to this object alone, and only while it bears their target identity: a peer cannot act
  // under another connection's identity, and two clients in one process (both bearing the lobby
  // identity) each get their own. Set before start; null: the newest bearer in the registry.
  void SetOwnTarget(CMNIdentity* target) { ownTarget_ = target; }
  bool running() const { return running_ == 1; }
  bool started() const { return started_; }

  // Runs the handlers of the messages received; the reader calls it after each frame.
  void DispatchRpcMessages();
  // A received frame's payload, for tests and the fuzz target that feed the reader's list directly.
  void Receive(FrameRecord frame) { received_.push_back(std::move(frame)); }

private:
  friend bool QueueRpcMessage(RpcTransport& transport, std::string_view message);
  struct Record {
    std::string message;
    bool end = false;
  };

  void ReaderLoop();
  void WriterLoop();
  void PushEnd();

  Bsocket& socket_;
  int32_t maxLength_;
  std::list<FrameRecord> received_;  // the reader thread's alone
  std::mutex sendMutex_;
  std::condition_variable sendReady_;
  std::deque<Record> sendQueue_;
  size_t queuedMessages_ = 0;
  std::atomic<uint32_t> running_{0};
  bool started_ = false;
  std::function<void()> readerEnd_;
  CMNIdentity* ownTarget_ = nullptr;
  PThread reader_;
  PThread writer_;
};

// Copies the message (as many bytes as its size field gives) onto the send queue; false when the size
// field is below 24 or beyond the bytes given, or when 1,024 messages wait already. Any thread.
bool QueueRpcMessage(RpcTransport& transport, std::string_view message);
