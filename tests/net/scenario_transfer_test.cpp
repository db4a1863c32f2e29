// The game file's copy from the host to one client: the packets and acknowledgements, the files on
// both sides, and what the client refuses.

#include "net/scenario_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/scheduler.h"
#include "events/sender_gate.h"
#include "events/transfer_events.h"
#include "events/value_event.h"
#include "support/fake_network.h"
#include "support/temp_dir.h"

namespace {
namespace scenario_transfer_test {

namespace fs = std::filesystem;

namespace {

// Runs a scenario sender and receiver against each other on a fake network with a host, a
// receiving client and a bystander. The client acknowledges the announced size and then each
// packet, and each acknowledgement lets the sender go on. Outgoing messages wait in the shared
// scheduler until it is flushed, and files are found through the current directory, so a machine
// must be seated before it acts. Some tests relay messages between both sides until the copy is
// done, others hand events straight to one side to check what it refuses.
constexpr const char* Path = "scenarios\\game";

// The content depends only on the index, so equal sizes give equal bytes. Without the i / 13 term
// the pattern would repeat every 256 bytes, and as 2048 is a multiple of 256, packets written in
// the wrong order would go unnoticed.
std::string Bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 7919 + i / 13) & 0xFF);
  return bytes;
}

// A file that does not open reads as an empty string, just like an empty file, so tests that care
// about a file's absence ask fs::exists.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Host 100 (index 0), the receiving client 101 (index 1) and another client 102 (index 2), each with a
// folder of its own that is the current directory while it acts.
class ScenarioTransfer : public testing::Test {
protected:
  ScenarioTransfer() {
    for (const char* side : {"host", "client", "other"}) fs::create_directories(dir.Path() / side / "scenarios");
    boxes.clear();
    TransferDisplay().showMessage = [this](const char* key) { boxes.push_back(key); };
    // The work is really run and its result passed on, so compression happens as usual and only
    // the box is replaced by a log entry.
    TransferDisplay().whileShowing = [this](const char* key, const std::function<bool()>& work) {
      boxes.push_back(std::string("while ") + key);
      return work();
    };
  }
  // The current directory is moved out of the side's folder before the members, the temporary
  // folder among them, are destroyed. The display callbacks capture this fixture, so they must be
  // replaced before it goes.
  ~ScenarioTransfer() override {
    fs::current_path(dir.Path());
    GetScheduler().Clear();
    EventHooks() = CEventHooks();
    TransferDisplay() = CTransferDisplay();
  }

  // Changes the folder and the acting machine together; with only one of them changed, a side
  // would use another side's files or network.
  void Seat(FakeNetwork::Machine& machine, const char* side) {
    fs::current_path(dir.Path() / side);
    FakeNetwork::Use(machine);
  }
  // The path does not depend on the current directory, so either side's files can be checked
  // whoever is seated.
  fs::path File(const char* side, const char* name) const { return dir.Path() / side / "scenarios" / name; }
  void Write(const char* side, const char* name, const std::string& bytes) const {
    std::ofstream(File(side, name), std::ios::binary) << bytes;
  }

  // The sender's messages go out.
  void StartSending(bool compress) {
    Seat(host, "host");
    // The sender is built while the host is seated because its path is relative. The 1 is the
    // receiving client's index.
    sender = std::make_unique<CScenarioSender>(host, Path, 1, compress);
    GetScheduler().FlushNetworkOut();
  }

  // Each machine takes in what waits for it, in turn, until nothing moves. The log lists what reached
  // the client ("271:size", "272:n") and the host ("273").
  void Relay() {
    // Only events that reach the client keep the loop going, as the host's answers are taken in by
    // the client in the next pass. With 2049 bytes the first pass brings the announcement, the
    // second 2048 bytes, the third the last byte, and the fourth finds nothing and ends.
    for (bool moved = true; moved;) {
      moved = false;
      Seat(client, "client");
      for (const std::unique_ptr<CQZEvent>& event : Take(client)) {
        moved = true;
        receiver.HandleEvent(*event);
      }
      // Flushed before the seat changes, so that the acknowledgements go out while the client is
      // the acting machine.
      GetScheduler().FlushNetworkOut();
      Seat(host, "host");
      for (const std::unique_ptr<CQZEvent>& event : Take(host))
        if (sender && sender->HandleEvent(*event) == 1) sender.reset();
      GetScheduler().FlushNetworkOut();
    }
  }

  // Empties the inbox in order of arrival. A message that makes no event is dropped without a log
  // entry, and the loop header still removes it. Types other than the announcement and the packet
  // are logged only at the host.
  std::vector<std::unique_ptr<CQZEvent>> Take(FakeNetwork::Machine& machine) {
    std::vector<std::unique_ptr<CQZEvent>> events;
    for (; !machine.inbox.empty(); machine.inbox.pop_front()) {
      CNetMessage message;
      // Both names refer to the front entry itself, which stays in place until the event has been
      // made and the loop pops it.
      const auto& [from, bytes] = machine.inbox.front();
      EXPECT_TRUE(message.Attach(bytes.data(), bytes.size(), from));
      std::unique_ptr<CQZEvent> event = CreateEventFromMessage(message);
      if (!event) continue;
      if (auto* init = dynamic_cast<CInitPacketEvent*>(event.get()))
        log.push_back("271:" + std::to_string(init->GetData().size));
      else if (auto* packet = dynamic_cast<CPacketEvent*>(event.get()))
        log.push_back("272:" + std::to_string(packet->GetData().count));
      else if (&machine == &host)
        log.push_back(std::to_string(event->GetType()));
      events.push_back(std::move(event));
    }
    return events;
  }

  // The types queued on the host itself, then the queue emptied.
  std::vector<uint32_t> Queued() {
    std::vector<uint32_t> types;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) types.push_back(event->GetType());
    return types;
  }

  TempDir dir;
  FakeNetwork network;
  // The order of these members matters: the machines come from the network declared above them,
  // the receiver needs the client, and joining in this order gives the indexes 0, 1 and 2.
  FakeNetwork::Machine& host = network.Join(true);
  FakeNetwork::Machine& client = network.Join(false);
  FakeNetwork::Machine& other = network.Join(false);
  CScenarioReceiver receiver{client};
  std::unique_ptr<CScenarioSender> sender;
  std::vector<std::string> log;
  std::vector<std::string> boxes;
};

// The announcement and each packet are answered by one 273. 2049 bytes need a full packet and one
// of a single byte, 2048 fill one exactly with no empty packet after it, and an empty file is
// finished once its announcement is acknowledged.
TEST_F(ScenarioTransfer, PacketsOfAtMost2048BytesEachWaitForTheAcknowledgement) {
  struct Case {
    size_t size;
    std::vector<std::string> log;
  } cases[] = {
      {2049, {"271:2049", "273", "272:2048", "273", "272:1", "273"}},
      {2048, {"271:2048", "273", "272:2048", "273"}},
      {1000, {"271:1000", "273", "272:1000", "273"}},
      {0, {"271:0", "273"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    log.clear();
    const std::string bytes = Bytes(c.size);
    Write("host", "game.qzg", bytes);
    Write("client", "game.qzg", "a different copy");
    Seat(client, "client");
    // The receiver must know the path before the announcement arrives, because it turns down a
    // transfer it does not expect.
    ASSERT_TRUE(receiver.Expect(Path));
    StartSending(false);
    EXPECT_FALSE(sender->IsCompressed());
    Relay();
    EXPECT_EQ(log, c.log);
    EXPECT_FALSE(sender) << "finished";
    Seat(host, "host");
    EXPECT_EQ(Queued(), std::vector<uint32_t>{_CQZEVT_UPDATE_PLAYERS_}) << "queued on the host";
    for (const auto& [from, message] : client.inbox) EXPECT_NE(message[4], _CQZEVT_UPDATE_PLAYERS_);
    EXPECT_EQ(ReadFile(File("client", "game.qzg")), bytes);
    EXPECT_FALSE(fs::exists(File("client", "game.bz2")));
    EXPECT_TRUE(other.inbox.size() >= 1) << "the announcement goes to all";
    // A message carries its type in bytes 4 and 5, low byte first: 272 is 0x110, so 0x10 is
    // followed by 0x01.
    for (const auto& [from, message] : other.inbox) EXPECT_NE(message[4] | message[5] << 8, 272) << "packets do not";
    other.inbox.clear();
    // This holds for the empty file too, where a plain share of received over size would divide by
    // zero.
    EXPECT_EQ(receiver.GetPercent(), 100u);
  }
}

TEST_F(ScenarioTransfer, TheSampleScenarioArrivesCompressedAndACurrentArchiveIsReused) {
  const std::string sample = ReadFile(fs::path(VORDANE_SAMPLE_WORLD) / "scenarios" / "sample_1066.qzg");
  ASSERT_GT(sample.size(), 10000u);
  Write("host", "game.qzg", sample);
  fs::file_time_type firstArchive;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    log.clear();
    // Only the client's copy changes between the rounds. The host's game file stays as it was, so
    // its archive is still current in the second round.
    if (round == 1) Write("client", "game.qzg", sample.substr(0, 100) + "changed");
    Seat(client, "client");
    ASSERT_TRUE(receiver.Expect(Path));
    StartSending(true);
    EXPECT_TRUE(sender->IsCompressed());
    // Taken before the transfer runs, so the comparison below also shows that sending leaves the
    // archive alone, and in the second round that it was not written again.
    if (round == 0) firstArchive = fs::last_write_time(File("host", "game.bz2"));
    EXPECT_LT(sender->GetSize(), sample.size());
    Relay();
    EXPECT_FALSE(sender);
    EXPECT_EQ(ReadFile(File("client", "game.qzg")), sample);
    EXPECT_FALSE(fs::exists(File("client", "game.bz2")));
    EXPECT_TRUE(fs::exists(File("host", "game.bz2"))) << "kept on the host";
    EXPECT_EQ(fs::last_write_time(File("host", "game.bz2")), firstArchive) << "not compressed again";
    // The wait box is expected in both rounds, so reusing the archive still goes through
    // whileShowing.
    EXPECT_EQ(boxes, std::vector<std::string>{"while BZIP_COMPRESSING_FILE_WAIT"});
    boxes.clear();
    Seat(host, "host");
    Queued();
  }
}

TEST_F(ScenarioTransfer, APacketForAnotherClientChangesNothingAndIsNotAcknowledged) {
  Write("host", "game.qzg", Bytes(5000));
  Seat(client, "client");
  ASSERT_TRUE(receiver.Expect(Path));
  StartSending(false);
  Seat(client, "client");
  // The client takes in the announcement and answers it, but the host gets no turn, so no real
  // packet follows. Clearing client.sent afterwards leaves only answers to the packets made below
  // to be counted.
  for (const auto& event : Take(client)) receiver.HandleEvent(*event);
  GetScheduler().FlushNetworkOut();
  ASSERT_TRUE(receiver.IsReceiving());
  client.sent.clear();
  const std::vector<uint8_t> data(100, 7);
  CPacketEvent elsewhere(2, data);
  // The packet for index 2 and the one for index 1 both return 3, so the result does not tell
  // whether the data was taken; the sent messages and the received count do.
  EXPECT_EQ(receiver.HandleEvent(elsewhere), 3);
  GetScheduler().FlushNetworkOut();
  EXPECT_TRUE(client.sent.empty());
  EXPECT_EQ(receiver.GetReceived(), 0u);
  EXPECT_EQ(receiver.GetPercent(), 0u);

  CPacketEvent mine(1, data);
  EXPECT_EQ(receiver.HandleEvent(mine), 3);
  GetScheduler().FlushNetworkOut();
  EXPECT_EQ(client.sent.size(), 1u);
  EXPECT_EQ(receiver.GetPercent(), 2u);  // 100 of 5,000
}

// Each damaged transfer ends without touching the client's game file and leaves no partial archive.
TEST_F(ScenarioTransfer, TheClientRefusesWhatItDidNotAskForOrWhatDoesNotFit) {
  Write("client", "game.qzg", "the client's own copy");
  const std::vector<uint8_t> data(2048, 1);
  struct Case {
    const char* what;
    bool expect;
    uint32_t index;
    uint32_t size;
    uint32_t count;  // of the one packet sent after the announcement; 0 sends none
    bool receiving;  // after the announcement
  } cases[] = {
      {"not asked for", false, 1, 100, 0, false},
      {"another client's announcement", true, 2, 100, 0, false},
      {"size 0xFFFFFFFF", true, 1, 0xFFFFFFFF, 0, false},
      {"over 64 MiB", true, 1, (64u << 20) + 1, 0, false},
      {"an empty packet", true, 1, 100, 0, true},
      {"a packet past the size", true, 1, 100, 101, true},
  };
  Seat(client, "client");
  // The cases share one receiver, so their order matters: the first must run before any path has
  // been expected. Each later one calls Expect again, since the case before it ended its transfer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.expect) {
      ASSERT_TRUE(receiver.Expect(Path));
    }
    CInitPacketEvent init(BroadcastObjectId, c.index, c.size);
    EXPECT_EQ(receiver.HandleEvent(init), 3);
    EXPECT_EQ(receiver.IsReceiving(), c.receiving);
    if (c.receiving) {
      CPacketEvent packet(1, std::span<const uint8_t>(data.data(), c.count));
      // The count is set explicitly, so that the packet is empty whatever the constructor makes of
      // a span without bytes.
      if (c.count == 0) packet.GetData().count = 0;
      EXPECT_EQ(receiver.HandleEvent(packet), 3);
      EXPECT_FALSE(receiver.IsReceiving());
    }
    EXPECT_FALSE(fs::exists(File("client", "game.bz2")));
    EXPECT_EQ(ReadFile(File("client", "game.qzg")), "the client's own copy");
  }
  CPacketEvent oversized(1, data);
  // The count claims one byte more than a packet holds. The announced 5000 bytes would leave room
  // for 2049, so it is the packet's own limit that refuses this one.
  oversized.GetData().count = 2049;
  ASSERT_TRUE(receiver.Expect(Path));
  CInitPacketEvent init(BroadcastObjectId, 1, 5000);
  receiver.HandleEvent(init);
  receiver.HandleEvent(oversized);
  EXPECT_FALSE(receiver.IsReceiving()) << "n over 2,048";
}

TEST_F(ScenarioTransfer, OnlyPathsUnderTheGameFoldersAreWritten) {
  // A path is taken when one plain name follows either game folder. A name of 100 letters still
  // fits and one of 101 does not. A leading dot, two dots in a row, a slash, a colon, a further
  // folder or a real tab character, as in the row with "tab", refuses it.
  struct Case {
    std::string path;
    bool taken;
  } cases[] = {
      {"scenarios\\sample_1066", true},
      {"scenarios\\save games\\my save", true},
      {"scenarios\\" + std::string(100, 'a'), true},
      {"scenarios\\" + std::string(101, 'a'), false},
      {"scenarios\\", false},
      {"scenarios\\save games\\", false},
      {"db\\texts", false},
      {"scenarios\\..\\config", false},
      {"scenarios\\a..b", false},
      {"scenarios\\.hidden", false},
      {"scenarios\\a/b", false},
      {"scenarios\\a\\b", false},
      {"scenarios\\c:x", false},
      {"scenarios\\tab\there", false},
      {"/etc/passwd", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(receiver.Expect(c.path), c.taken) << c.path;
  // All 128 bytes are filled and no terminator follows, so the check has to stop at the given size
  // and refuse instead of reading on for a zero.
  char unterminated[128];
  std::memset(unterminated, 'a', sizeof unterminated);
  std::memcpy(unterminated, "scenarios\\", 10);
  EXPECT_FALSE(IsTransferPath(unterminated, sizeof unterminated));
}

// The host falls back to the game file itself when it cannot compress; the client takes it as it is.
// A file that does not open announces nothing and lets its owner delete the sender at once.
TEST_F(ScenarioTransfer, UncompressedDataAndAMissingFile) {
  const std::string bytes = Bytes(3000);
  Write("host", "game.qzg", bytes);
  // Returns false without running the work, which looks to the sender like a failed compression.
  TransferDisplay().whileShowing = [this](const char* key, const std::function<bool()>&) {
    boxes.push_back(std::string("while ") + key);
    return false;
  };
  Seat(client, "client");
  ASSERT_TRUE(receiver.Expect(Path));
  StartSending(true);
  EXPECT_FALSE(sender->IsCompressed());
  Relay();
  EXPECT_EQ(ReadFile(File("client", "game.qzg")), bytes);
  EXPECT_EQ(boxes, (std::vector<std::string>{"while BZIP_COMPRESSING_FILE_WAIT", "BZIP_COMPRESSION_FAILED"}));
  Seat(host, "host");
  Queued();

  // Emptied so that the checks below see only what the two senders that cannot start would put
  // out.
  host.sent.clear();
  CScenarioSender missing(host, "scenarios\\none", 1, false);
  GetScheduler().FlushNetworkOut();
  EXPECT_TRUE(host.sent.empty());
  CValueEvent ack(_CQZEVT_PACKET_RECIVED_, BroadcastObjectId);
  // The value is the index of the acknowledging client, here the one that both senders were made
  // for.
  ack.GetData().value = 1;
  EXPECT_EQ(missing.HandleEvent(ack), 1);

  Seat(host, "host");
  Write("host", "huge.qzg", "");
  // Sets the length one byte past the limit without writing that much data here.
  fs::resize_file(File("host", "huge.qzg"), CScenarioReceiver::MaxSize + 1);
  CScenarioSender huge(host, "scenarios\\huge", 1, false);
  GetScheduler().FlushNetworkOut();
  EXPECT_TRUE(host.sent.empty()) << "larger than a client takes";
  EXPECT_EQ(huge.HandleEvent(ack), 1);
}

// A cut or damaged archive shows the failure, keeps the client's old copy and is still acknowledged.
TEST_F(ScenarioTransfer, DamagedArchivesOfTheSampleScenarioLeaveTheOldCopy) {
  const std::string sample = ReadFile(fs::path(VORDANE_SAMPLE_WORLD) / "scenarios" / "sample_1066.qzg");
  Write("host", "game.qzg", sample);
  Seat(host, "host");
  CBz2Library bz2;
  ASSERT_TRUE(bz2.CompressFile(Path, false));
  const std::string archive = ReadFile(File("host", "game.bz2"));
  std::string flipped = archive;
  // Inverts all eight bits of the middle byte, so the archive keeps its full length and only its
  // content is wrong.
  flipped[archive.size() / 2] = char(~flipped[archive.size() / 2]);
  for (const std::string& damaged : {archive.substr(0, archive.size() / 2), flipped, archive.substr(0, 3)}) {
    SCOPED_TRACE(damaged.size());
    Write("client", "game.qzg", "old");
    Seat(client, "client");
    ASSERT_TRUE(receiver.Expect(Path));
    // The announced size is that of the damaged archive, so the transfer itself completes and only
    // the unpacking can fail.
    CInitPacketEvent init(BroadcastObjectId, 1, uint32_t(damaged.size()));
    receiver.HandleEvent(init);
    GetScheduler().FlushNetworkOut();
    client.sent.clear();
    // The packets are handed over one after another with no host to wait for. Each takes a full
    // packet's bytes and the last one what remains.
    for (size_t at = 0; at < damaged.size(); at += CPacketEvent::Capacity) {
      CPacketEvent packet(1, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(damaged.data()) + at,
                                                      std::min(CPacketEvent::Capacity, damaged.size() - at)));
      receiver.HandleEvent(packet);
    }
    GetScheduler().FlushNetworkOut();
    // Rounds up to whole packets: the three-byte archive gives 2050 / 2048 = 1, and 5000 bytes
    // would give 7047 / 2048 = 3.
    EXPECT_EQ(client.sent.size(), (damaged.size() + 2047) / 2048) << "every packet acknowledged";
    EXPECT_EQ(ReadFile(File("client", "game.qzg")), "old");
    EXPECT_FALSE(fs::exists(File("client", "game.bz2")));
    EXPECT_EQ(boxes, std::vector<std::string>{"BZIP_DECOMPRESSION_FAILED"});
    boxes.clear();
  }
}

// The host takes the size and data from nobody but itself; an acknowledgement only under the sender's
// own index.
TEST_F(ScenarioTransfer, TransferMessagesComeOnlyFromThoseWhoMaySendThem) {
  const std::vector<uint8_t> data(10, 1);
  CInitPacketEvent init(BroadcastObjectId, 1, 10);
  CPacketEvent packet(1, data);
  CValueEvent ownAck(_CQZEVT_PACKET_RECIVED_, BroadcastObjectId);
  ownAck.GetData().value = 1;
  CValueEvent otherAck(_CQZEVT_PACKET_RECIVED_, BroadcastObjectId);
  otherAck.GetData().value = 2;
  struct Case {
    const char* what;
    // The events are held by reference and shared between rows, so the loop sets the sender anew
    // for each row before the check.
    CQZEvent& event;
    FakeNetwork::Machine& at;
    uint32_t from;
    bool accepted;
  } cases[] = {
      {"size from the host", init, client, 100, true},
      {"size from a client", init, client, 102, false},
      {"data from the host", packet, client, 100, true},
      {"data from a client", packet, client, 102, false},
      {"own acknowledgement", ownAck, host, 101, true},
      {"another's acknowledgement", otherAck, host, 101, false},
  };
  for (const Case& c : cases) {
    // The verdict depends on the sender and the machine that receives. Player 101 sits at index 1,
    // so its acknowledgement counts with the value 1, while 2 would speak for player 102.
    c.event.senderPlayer = c.from;
    EXPECT_EQ(AcceptFromSender(c.event, c.at), c.accepted) << c.what;
  }
}

}  // namespace

}  // namespace scenario_transfer_test
}  // namespace
