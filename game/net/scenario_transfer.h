#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "core/bz2_library.h"

class CQZEvent;
class INetTransport;

// The copy of the chosen game file from the host to a client that lacks it or holds another: the host
// compresses it and announces its size (271), and sends it in packets of at most 2,048 bytes (272), each
// only after the client acknowledged the previous message (273). A path is a game path without its
// extension: "scenarios\name" or "scenarios\save games\name".

// The boxes the transfer shows; empty slots show nothing.
struct CTransferDisplay {
  // A box with the text of the key, left to the player to close.
  std::function<void(const char* key)> showMessage;
  // Runs the work with a box of the key's text drawn and presented on screen, removed afterwards.
  std::function<bool(const char* key, const std::function<bool()>& work)> whileShowing;
};
CTransferDisplay& TransferDisplay();

// Whether a path from the host names a file a client may write: its NUL inside the 128 bytes, the
// folder "scenarios" or "scenarios\save games", a name of 1 to 100 characters without '\', '/', ':',
// "..", control characters or a leading '.'.
bool IsTransferPath(const char* path, size_t capacity = 128);

// The host's side, one per client that asked. HandleEvent answers 0 for an event not its own, 3 when it
// sent the next packet, 1 when the owner may delete it.
class CScenarioSender {
public:
  static constexpr uint32_t PacketSize = 2048;

  // Sends the file of path (compressed with compress set, the game file itself when compression fails)
  // to the client with that session index, and announces it at once. A file that does not open, or is
  // larger than a client takes, sends nothing.
  CScenarioSender(INetTransport& session, const std::string& path, uint32_t target, bool compress);
  virtual ~CScenarioSender();
  CScenarioSender(const CScenarioSender&) = delete;
  CScenarioSender& operator=(const CScenarioSender&) = delete;

  virtual int HandleEvent(CQZEvent& event);

  uint32_t GetTarget() const { return target_; }
  uint32_t GetSize() const { return size_; }
  uint32_t GetSent() const { return sent_; }
  bool IsCompressed() const { return compressed_; }
  // sent x 100 / size; 100 for a size of 0.
  uint32_t GetPercent() const;

private:
  INetTransport& session_;
  uint32_t size_ = 0;
  uint32_t sent_ = 0;
  CBz2Library library_;
  std::string fileName_;
  bool compressed_ = false;
  uint32_t target_;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

// The client's side, held by the client setup screen. It takes only the file it asked for (Expect),
// from the host, with sizes and packets that fit. HandleEvent answers 3 for every 271 and 272, 0 for
// anything else.
class CScenarioReceiver {
public:
  // Nothing larger is taken.
  static constexpr uint32_t MaxSize = uint32_t(64) << 20;

  explicit CScenarioReceiver(INetTransport& session);
  virtual ~CScenarioReceiver();
  CScenarioReceiver(const CScenarioReceiver&) = delete;
  CScenarioReceiver& operator=(const CScenarioReceiver&) = delete;

  // The game file of the path was asked for: the next announcement for this client writes it. False
  // (and nothing expected) for a path a client may not write.
  bool Expect(const std::string& path);

  virtual int HandleEvent(CQZEvent& event);

  // A transfer to this client runs.
  bool IsReceiving() const { return file_ != nullptr; }
  // received x 100 / size; 100 for a size of 0.
  uint32_t GetPercent() const;
  uint32_t GetSize() const { return size_; }
  uint32_t GetReceived() const { return received_; }

private:
  int32_t OwnIndex() const;
  void Acknowledge(uint32_t index);
  // Ends a running transfer and deletes what it wrote.
  void Abandon();
  void Finish();

  INetTransport& session_;
  uint32_t size_ = 0;
  uint32_t received_ = 0;
  CBz2Library library_;
  std::string expected_;  // the path asked for, empty when none
  std::string writing_;   // the path being written
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
};

// The boxes on the screen root. The program calls it once.
void FillTransferSlots();
