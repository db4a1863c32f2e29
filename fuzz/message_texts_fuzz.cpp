// Any bytes as the texts of a message type and as the values its senders fill in: every sender on a
// type and choice taken from the input, the form of address, the log's word wrap at any width and the
// layout of both kinds of box. Texts stay within their limits; nothing reads past an argument.

#include <string>
#include <string_view>

#include "core/date.h"
#include "core/text_database.h"
#include "fuzz_support.h"
#include "gfx/font.h"
#include "ui/message_log.h"
#include "ui/message_popups.h"
#include "ui/message_system.h"
#include "ui/message_types.h"

namespace {

const char* const Suffixes[] = {"_HEADER", "_1", "_2", "_3", "_4", "_5", "_6", "_LOG", "_BTN1", "_BTN2"};

// One language line: the key and the text in every column.
std::string Line(const std::string& key, std::string_view text) {
  std::string line = key;
  for (int i = 0; i < CTextDatabase::LanguageCount; ++i) (line += ';') += text;
  return line + ";x\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  StartDisplayOnce();
  CDate today(0, 8, 1066);
  StartEventRun(today);
  FuzzBytes in(data, size);
  const uint32_t type = in.Byte() % (CMessageType::Count + 2);
  const uint32_t choice = in.Byte() % 5;
  const int32_t width = int32_t(in.Word() % 400) - 50;
  const CMessageType* record = MessageType(type);
  const std::string key = record ? record->key : "NOTYPE";

  std::string file;
  for (const char* suffix : Suffixes) file += Line(key + suffix, in.Take(in.Byte()));
  file += Line("MESS_MASTERCALL1", in.Take(in.Byte()));
  run.Write("config/text.csv", file);
  TextDatabase().Load(0);
  std::string values[6];
  for (std::string& value : values) value = std::string(in.Take(in.Byte()));
  const char* a = values[0].c_str();
  const char* b = values[1].c_str();
  const char* c = values[2].c_str();
  const char* d = values[3].c_str();
  const char* e = values[4].c_str();
  const char* f = values[5].c_str();

  ApplyChoice(type, choice);
  CreateMessageLog();
  using MS = CMessageSystem;
  const int32_t province = int32_t(in.Word()) - 2;
  MS::SendText(type, 0, a);
  MS::Send1(type, 0, a, b);
  MS::Send2(type, 0, a, b, c);
  MS::Send3(type, 0, a, b, c, d);
  MS::Send5(type, 0, a, b, c, d, e, f);
  MS::Send1Goto(type, 0, a, b, province);
  MS::Send2Goto(type, 0, a, b, c, province);
  MS::Send3Goto(type, 0, a, b, c, d, province);
  MS::Send4Goto(type, 0, a, b, c, d, e, province);
  for (const auto& entry : GetMessageLog()->GetEntries()) FUZZ_CHECK(entry->text.size() <= MS::LineLimit);

  std::string text(in.Rest());
  std::string expanded = text;
  ExpandMasterCall(expanded, values[0].c_str());
  FUZZ_CHECK(expanded.size() <= MS::TextLimit);
  if (values[0].find("%t") == std::string::npos && text.size() <= 64)
    FUZZ_CHECK(expanded.find("%t") == std::string::npos);
  CMessageLogLine line(CFontRegistry::GetFont(CMessageLogLine::FontFile), text.c_str(), width);
  line.Draw(0);
  CMessagePopup box(0, type);
  box.SetColumnTexts(text.c_str());
  box.Init(b);
  box.Draw(0);
  CMessageGotoPopup goTo(0, type);
  goTo.SetColumnTexts(text.c_str());
  goTo.Init(b, c, province);
  goTo.Draw(0);

  DeleteMessageLog();
  if (record) RestoreDefaults(type);
  return 0;
}
