/*
 * Copies a game file from one player to another, one packet per acknowledgement. The sender's
 * constructor opens the file and announces its size; later packets leave only in answer to an
 * acknowledgement that carries the target's index. The receiver must be given a path through
 * Expect before the announcement arrives, and then writes packets into a .bz2 file until the
 * announced size is reached. Finish unpacks or renames that file before the last acknowledgement
 * goes out, since the host takes that acknowledgement as the end of the transfer.
 */
#include "net/scenario_transfer.h"

#include <cstring>
#include <span>
#include <string_view>

#include "core/logs.h"
#include "core/object_id.h"
#include "events/event_catalogue.h"
#include "events/net_message.h"
#include "events/net_transport.h"
#include "events/posting.h"
#include "events/simple_event.h"
#include "events/transfer_events.h"
#include "events/value_event.h"
#include "platform/paths.h"

namespace {

constexpr size_t MaxNameLength = 100;

bool ReadWord(const CQZEvent& event, size_t offset, uint32_t& value) {
  if (event.GetSize() < offset + sizeof value) return false;
  std::memcpy(&value, event.GetPayload() + offset, sizeof value);
  return true;
}

// Widened to 64 bits because done * 100 leaves 32 bits beyond 42,949,672 bytes, which a file
// within MaxSize can reach. 3,000 of 8,000 bytes give 37.
uint32_t Percent(uint32_t done, uint32_t size) { return size == 0 ? 100 : uint32_t(uint64_t(done) * 100 / size); }

std::unique_ptr<std::FILE, int (*)(std::FILE*)> NoFile() { return {nullptr, &std::fclose}; }

std::unique_ptr<std::FILE, int (*)(std::FILE*)> OpenFile(const std::string& gamePath, const char* mode) {
  return {std::fopen(MapGamePath(gamePath).c_str(), mode), &std::fclose};
}

void ShowMessage(const char* key) {
  if (TransferDisplay().showMessage) TransferDisplay().showMessage(key);
}

// A bzip2 stream begins with "BZh"; a file without it, or shorter than three bytes, is taken for a
// plain game file.
bool HasSignature(const std::string& gamePath) {
  auto file = OpenFile(gamePath, "rb");
  char head[3] = {};
  return file && std::fread(head, 1, sizeof head, file.get()) == sizeof head && std::memcmp(head, "BZh", 3) == 0;
}

}  // namespace

CTransferDisplay& TransferDisplay() {
  static CTransferDisplay display;
  return display;
}

bool IsTransferPath(const char* path, size_t capacity) {
  const void* end = std::memchr(path, '\0', capacity);
  if (!end) return false;
  const std::string_view whole(path, size_t(static_cast<const char*>(end) - path));
  std::string_view name;
  // The longer folder is tried first. With "scenarios\" first, "scenarios\save games\x" would
  // leave the name "save games\x" and be refused for its backslash.
  for (std::string_view folder : {"scenarios\\save games\\", "scenarios\\"})
    if (whole.substr(0, folder.size()) == folder) {
      name = whole.substr(folder.size());
      break;
    }
  if (name.empty() || name.size() > MaxNameLength || name.front() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  // Unsigned, so that bytes from 0x80 up are not negative and caught by the test below 0x20.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
  return true;
}

CScenarioSender::CScenarioSender(INetTransport& session, const std::string& path, uint32_t target, bool compress)
    : session_(session), target_(target), file_(NoFile()) {
  if (compress) {
    auto work = [&] { return library_.Load() && library_.CompressFile(path, true); };
    const CTransferDisplay& display = TransferDisplay();
    // Without a display slot the work runs directly; either way its result decides between the
    // .bz2 and the .qzg file below.
    compressed_ = display.whileShowing ? display.whileShowing("BZIP_COMPRESSING_FILE_WAIT", work) : work();
    if (!compressed_) ShowMessage("BZIP_COMPRESSION_FAILED");
  }
  fileName_ = path + (compressed_ ? ".bz2" : ".qzg");
  file_ = OpenFile(fileName_, "rb");
  if (!file_) {
    LogDebug("The game file %s for player %u does not open\n", fileName_.c_str(), target);
    return;
  }
  std::fseek(file_.get(), 0, SEEK_END);
  const long length = std::ftell(file_.get());
  std::fseek(file_.get(), 0, SEEK_SET);
  if (length < 0 || uint64_t(length) > CScenarioReceiver::MaxSize) {
    // No client would take it.
    LogDebug("The game file %s of %ld bytes is not sent\n", fileName_.c_str(), length);
    // With no file open, HandleEvent answers 1 at its next call and the owner can drop this
    // sender.
    file_.reset();
    return;
  }
  size_ = uint32_t(length);
  SendEventOnly(std::make_unique<CInitPacketEvent>(BroadcastObjectId, target_, size_));
}

CScenarioSender::~CScenarioSender() = default;

uint32_t CScenarioSender::GetPercent() const { return Percent(sent_, size_); }

int CScenarioSender::HandleEvent(CQZEvent& event) {
  if (!file_) return 1;  // nothing was announced: nothing to wait for
  uint32_t index = 0;
  // The index tells the clients apart: an acknowledgement for another target gets 0 here, so the
  // caller can offer it to the next sender.
  if (event.GetType() != _CQZEVT_PACKET_RECIVED_ || !ReadWord(event, 20, index) || index != target_) return 0;
  // This acknowledges the last packet, or the announcement of an empty file. The queued event
  // makes the host's setup screen announce the game file again, and the client then measures its
  // finished copy.
  if (sent_ == size_) {
    QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_UPDATE_PLAYERS_, BroadcastObjectId));
    return 1;
  }
  uint8_t data[PacketSize];
  // A file of 5,000 bytes goes out as 2,048, 2,048 and 904.
  const uint32_t wanted = size_ - sent_ < PacketSize ? size_ - sent_ : PacketSize;
  const size_t count = std::fread(data, 1, wanted, file_.get());
  if (count == 0) {
    // The file shrank under us: the client waits for data that will not come.
    LogDebug("The game file %s ended after %u bytes\n", fileName_.c_str(), sent_);
    return 1;
  }
  sent_ += uint32_t(count);
  const CPacketEvent packet(target_, std::span<const uint8_t>(data, count));
  const CNetMessage message(packet);
  if (target_ < INetTransport::MaxPlayers) SendEventMessageTo(session_, message, session_.Player(target_).id);
  return 3;
}

CScenarioReceiver::CScenarioReceiver(INetTransport& session) : session_(session), file_(NoFile()) {}

CScenarioReceiver::~CScenarioReceiver() { Abandon(); }

bool CScenarioReceiver::Expect(const std::string& path) {
  expected_.clear();
  if (path.size() >= 128 || !IsTransferPath(path.c_str(), path.size() + 1)) return false;
  expected_ = path;
  return true;
}

uint32_t CScenarioReceiver::GetPercent() const { return Percent(received_, size_); }

int32_t CScenarioReceiver::OwnIndex() const { return session_.FindPlayer(session_.OwnPlayerId()); }

void CScenarioReceiver::Acknowledge(uint32_t index) {
  auto ack = std::make_unique<CValueEvent>(_CQZEVT_PACKET_RECIVED_, BroadcastObjectId);
  ack->GetData().value = index;
  SendEventOnly(std::move(ack));
}

void CScenarioReceiver::Abandon() {
  if (!file_) return;
  // Closed before the removal, as Windows does not delete a file that is open this way.
  file_.reset();
  std::remove(MapGamePath(writing_ + ".bz2").c_str());
}

int CScenarioReceiver::HandleEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  if (type != _CQZEVT_INIT_PACKET_ && type != _CQZEVT_PACKET_) return 0;
  const int32_t own = OwnIndex();
  if (own < 0) return 3;
  if (type == _CQZEVT_INIT_PACKET_) {
    auto* init = dynamic_cast<CInitPacketEvent*>(&event);
    if (!init || init->GetData().index != uint32_t(own)) return 3;
    const uint32_t size = init->GetData().size;
    if (expected_.empty() || size > MaxSize) {
      LogDebug("A game file of %u bytes refused\n", size);
      return 3;
    }
    // Must come before writing_ changes, because Abandon deletes the partial file by that name. A
    // refused announcement returns earlier and leaves a running transfer alone.
    Abandon();
    writing_ = expected_;
    // One request admits one announcement; a second is refused until Expect is called again.
    expected_.clear();
    file_ = OpenFile(writing_ + ".bz2", "wb");
    if (!file_) return 3;
    size_ = size;
    received_ = 0;
    // An empty file is whole at once: no packet will come.
    if (size_ == 0) Finish();
    Acknowledge(uint32_t(own));
    return 3;
  }
  auto* packet = dynamic_cast<CPacketEvent*>(&event);
  if (!packet || packet->GetData().index != uint32_t(own) || !file_) return 3;
  const uint32_t count = packet->GetData().count;
  // received_ stays at or below size_, so the subtraction cannot wrap: with 4,096 of 5,000 bytes
  // written, at most 904 are taken. The write stands last so that it runs only with a checked
  // count.
  if (count == 0 || count > CPacketEvent::Capacity || count > size_ - received_ ||
      std::fwrite(packet->GetData().data, 1, count, file_.get()) != count) {
    LogDebug("A packet of %u bytes after %u of %u ends the transfer\n", count, received_, size_);
    Abandon();
    return 3;
  }
  received_ += count;
  // The file must be complete under its final name before the acknowledgement, which leads the
  // host to announce it again.
  if (received_ == size_) Finish();
  Acknowledge(uint32_t(own));
  return 3;
}

void CScenarioReceiver::Finish() {
  // Closed by hand rather than by reset, because buffered data may fail to reach the disk only
  // here and the result decides whether the copy is used.
  const bool closed = std::fclose(file_.release()) == 0;
  const std::string compressed = writing_ + ".bz2";
  bool ok = closed;
  if (ok && HasSignature(compressed)) {
    ok = library_.Load() && library_.DecompressFile(writing_);
  } else if (ok) {
    // The host's own game file, sent as it is when it could not compress it.
    ok = std::rename(MapGamePath(compressed).c_str(), MapGamePath(writing_ + ".qzg").c_str()) == 0;
  }
  if (!ok) {
    std::remove(MapGamePath(compressed).c_str());
    ShowMessage("BZIP_DECOMPRESSION_FAILED");
  }
}
