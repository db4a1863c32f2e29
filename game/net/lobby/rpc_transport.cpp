/*
 * Moves lobby calls over one socket with two threads. Senders put messages on a locked queue that
 * the writer drains; the reader takes in frames, decodes them and calls the handler that the
 * process-wide table holds for the id. An end record queued behind the waiting messages lets the
 * writer finish them before it leaves. Started transports are counted, and the handler table
 * cannot be cleared while the count is above zero.
 */
#include "net/lobby/rpc_transport.h"

#include <array>

#include "net/lobby/Bsocket.h"
#include "net/lobby/lobby_framing.h"
#include "net/lobby/mn_identity.h"

namespace {

std::array<std::atomic<RpcHandler*>, RpcSlots> handlers{};
std::mutex handlersMutex;
std::atomic<int> runningTransports{0};

}  // namespace

bool SetRpcHandler(uint32_t id, std::unique_ptr<RpcHandler> handler) {
  const char* signature = RpcSignature(id);
  if (!handler || !signature || handler->Signature() != signature) return false;
  std::lock_guard<std::mutex> hold(handlersMutex);
  // A filled slot is not replaced, because readers use the raw pointer without this lock.
  if (handlers[id].load()) return false;
  handlers[id] = handler.release();
  return true;
}

bool ClearRpcHandlers() {
  std::lock_guard<std::mutex> hold(handlersMutex);
  if (runningTransports > 0) return false;
  for (auto& slot : handlers) delete slot.exchange(nullptr);
  return true;
}

RpcHandler* GetRpcHandler(uint32_t id) { return id < RpcSlots ? handlers[id].load() : nullptr; }

RpcTransport::RpcTransport(Bsocket& socket, int32_t maxLength)
    : socket_(socket),
      maxLength_(maxLength),
      reader_(this, &RpcTransport::ReaderLoop, "Noname Thread"),
      writer_(this, &RpcTransport::WriterLoop, "Noname Thread") {}

RpcTransport::~RpcTransport() { Shutdown(1000); }

bool RpcTransport::start() {
  if (started_) return false;
  {
    // Counted before the reader can dispatch, so that the table cannot be cleared under it.
    std::lock_guard<std::mutex> hold(handlersMutex);
    ++runningTransports;
  }
  // Stays set when a thread fails to start, so that Shutdown still takes the count back.
  started_ = true;
  running_ = 1;
  if (!reader_.start()) {
    running_ = 0;
    return false;
  }
  if (!writer_.start()) {
    stop();
    return false;
  }
  return true;
}

void RpcTransport::stop() {
  running_ = 0;
  socket_.close();
}

void RpcTransport::Shutdown(int ms) {
  if (!started_) return;
  // The end record goes behind the queued messages and the writer gets up to ms for them; only
  // then does stop break off a blocked read. Joining the reader before that could wait for a frame
  // that never comes.
  PushEnd();
  writer_.WaitForEnd(ms);
  stop();
  joinReader();
  joinWriter();
  socket_.release();
  started_ = false;
  std::lock_guard<std::mutex> hold(handlersMutex);
  --runningTransports;
}

void RpcTransport::PushEnd() {
  {
    std::lock_guard<std::mutex> hold(sendMutex_);
    sendQueue_.push_back(Record{{}, true});
  }
  sendReady_.notify_one();
}

bool QueueRpcMessage(RpcTransport& transport, std::string_view message) {
  RpcHeader header;
  if (!ReadRpcHeader(message.data(), message.size(), header) || header.size < RpcHeaderSize ||
      header.size > message.size())
    return false;
  {
    std::lock_guard<std::mutex> hold(transport.sendMutex_);
    if (transport.queuedMessages_ >= RpcTransport::MaxQueued) return false;
    transport.sendQueue_.push_back({std::string(message.substr(0, header.size)), false});
    ++transport.queuedMessages_;
  }
  transport.sendReady_.notify_one();
  return true;
}

void RpcTransport::WriterLoop() {
  for (;;) {
    Record record;
    {
      std::unique_lock<std::mutex> hold(sendMutex_);
      sendReady_.wait(hold, [this] { return !sendQueue_.empty(); });
      record = std::move(sendQueue_.front());
      sendQueue_.pop_front();
      // End records are not counted, so even a full queue takes one.
      if (!record.end) --queuedMessages_;
    }
    // Written without the lock, so that no sender waits behind a slow peer.
    if (record.end) return;
    const int size = int(record.message.size());
    if (!SendFrameHeader(socket_, size) || socket_._write(record.message.data(), size) != size) return;
  }
}

void RpcTransport::ReaderLoop() {
  while (running_ == 1) {
    FrameRecord frame;
    if (ReadRawFrame(socket_, frame, maxLength_) < 1) {
      running_ = 0;
      break;
    }
    received_.push_back(std::move(frame));
    DispatchRpcMessages();
  }
  // The writer may be asleep on an empty queue; the end record wakes it.
  PushEnd();
  if (readerEnd_) readerEnd_();
}

void RpcTransport::DispatchRpcMessages() {
  std::vector<RpcValue> values;
  while (!received_.empty()) {
    // Kept until the handler has returned, since the decoded texts point into its payload.
    const FrameRecord frame = std::move(received_.front());
    received_.pop_front();
    RpcHeader header;
    // A malformed message is dropped and the connection goes on.
    if (!DecodeRpcMessage(frame.payload.get(), frame.length, header, values)) continue;
    RpcHandler* handler = GetRpcHandler(header.id);
    if (!handler) continue;
    CMNIdentity* target = ownTarget_ ? (ownTarget_->GetIdentity() == header.target ? ownTarget_ : nullptr)
                                     : FindIdentity(header.target);
    if (target) handler->Invoke(target, values);
  }
}
