#include "net/lobby/lobby_service.h"

#include <string>

#include "lobby_fixture.h"
#include "net/lobby/name_server.h"
#include "support/fake_name_server.h"

namespace {
namespace lobby_service_test {

namespace {

using LobbyServiceTest = LobbyTest;
using Answer = FakeNameServer::Answer;

std::string Command(uint32_t command) { return std::string(3, '\0') + char(command); }
std::string Frame(const std::string& text) { return FakeNameServer::Frame(text); }

// A question is whole only with its last byte, and framed as the client's reader frames: a header of
// at most 30 bytes with its NUL, a length of 1 .. 100, a payload ending in a NUL.
TEST_F(LobbyServiceTest, AQuestionIsReadWholeOrNotAtAll) {
  struct Case {
    std::string bytes;
    NameQueryParse parse;
    uint32_t command;
    std::string game;
    std::string channel;
  };
  const std::string list = Command(NameServerList) + Frame("Vordane");
  const std::string locate = Command(NameServerLocate) + Frame("Vordane") + Frame("Alpha");
  std::vector<Case> cases = {
      {list, NameQueryParse::Complete, 3, "Vordane", ""},
      {locate, NameQueryParse::Complete, 1, "Vordane", "Alpha"},
      // Another command's game is read, and no channel after it.
      {Command(7) + Frame("Vordane") + "junk", NameQueryParse::Complete, 7, "Vordane", ""},
      {Command(3) + std::string(28, '0') + "8" + std::string(1, '\0') + "Vordane" + std::string(1, '\0'),
       NameQueryParse::Complete, 3, "Vordane", ""},
      {Command(3) + std::string("8\0Vor\0ane\0", 10), NameQueryParse::Complete, 3, "Vor", ""},
      {Command(3) + std::string(29, '0') + "8" + std::string(1, '\0') + "Vordane" + std::string(1, '\0'),
       NameQueryParse::Malformed, 0, "", ""},
      {Command(3) + std::string(30, '1'), NameQueryParse::Malformed, 0, "", ""},
      {Command(3) + std::string("0\0", 2), NameQueryParse::Malformed, 0, "", ""},
      {Command(3) + std::string("-1\0", 3), NameQueryParse::Malformed, 0, "", ""},
      {Command(3) + Frame(std::string(100, 'g')), NameQueryParse::Malformed, 0, "", ""},
      {Command(3) + std::string("3\0abc", 5), NameQueryParse::Malformed, 0, "", ""},
      {Command(1) + Frame("Vordane") + std::string("101\0", 4), NameQueryParse::Malformed, 0, "", ""},
  };
  for (const std::string& whole : {list, locate})
    for (size_t size = 0; size < whole.size(); ++size)
      cases.push_back({whole.substr(0, size), NameQueryParse::Incomplete, 0, "", ""});
  for (const Case& c : cases) {
    NameQuery query;
    const NameQueryParse parse = ParseNameQuery(c.bytes, query);
    EXPECT_EQ(parse, c.parse) << c.bytes.size() << " bytes: " << c.bytes.substr(4);
    if (parse != NameQueryParse::Complete || c.parse != NameQueryParse::Complete) continue;
    EXPECT_EQ(query.command, c.command);
    EXPECT_EQ(query.game, c.game);
    EXPECT_EQ(query.channel, c.channel);
  }
}

// The answers are byte for byte those the client's readers take (the fake name server's, which the
// client's own tests read).
TEST_F(LobbyServiceTest, TheAnswersAreTheOnesTheClientReads) {
  struct Case {
    NameQuery query;
    std::string answer;
  };
  const Case cases[] = {
      {{NameServerList, "Vordane", ""}, FakeNameServer::ListReply({"Alpha"})},
      {{NameServerList, "Other", ""}, FakeNameServer::ListReply({})},
      {{NameServerLocate, "Vordane", "Alpha"}, FakeNameServer::LocateReply(Answer{0, "127.0.0.1", 33944})},
      {{NameServerLocate, "Other", "Alpha"}, FakeNameServer::LocateReply(Answer{4, "", 0})},
      {{NameServerLocate, "Vordane", "Beta"}, FakeNameServer::LocateReply(Answer{5, "", 0})},
      {{7, "Vordane", ""}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AnswerNameQuery(c.query, "Vordane", "Alpha", "127.0.0.1", 33944), c.answer)
        << c.query.command << " " << c.query.game << " " << c.query.channel;
}

}  // namespace

}  // namespace lobby_service_test
}  // namespace
