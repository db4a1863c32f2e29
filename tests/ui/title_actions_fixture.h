#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actions_window_fixture.h"
#include "character/character.h"
#include "character/claim.h"
#include "character/title.h"
#include "core/date.h"
#include "core/text_database.h"
#include "events/character_receiver.h"
#include "events/scheduler.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "main_interface_game.h"
#include "map/map_loading.h"
#include "rich_copy.h"
#include "ui/message_log.h"

// A claim of the character on the title, as a scenario would hold it.
inline void GiveClaim(uint32_t title, CCharacter& claimant) {
  static uint32_t handle = 7000;
  auto* made = new CClaim(title, claimant.GetId(), CDate(1, 0, 1066));
  made->Register(CObjectId(13, handle++));  // claims are {13, id}
  made->Attach();
}

// The province table's rows rewritten (by their first fields, "id;PROVid;") and read again.
inline void RetagProvinces(const std::vector<std::pair<std::string, std::string>>& rows) {
  FreeMapTables();
  const char* path = "db/province.csv";
  std::stringstream in;
  in << std::ifstream(path, std::ios::binary).rdbuf();
  std::string text = in.str();
  for (const auto& [from, to] : rows) {
    const size_t at = text.find("\n" + from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at + 1, from.size(), to);
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  LoadMapTables();
}

// The 1066 game as FRAN with panel 15 at hand, title commands and requests carried out by a title
// receiver, and a message log to read.
class TitleActionsGame : public MainInterfaceGame, public RequestsRunHere, public ActionsWindowTest {
protected:
  explicit TitleActionsGame(const std::function<void()>& beforeGame = nullptr)
      : MainInterfaceGame(beforeGame), ActionsWindowTest(mi) {
    FillCharacterReceiverSlots();
    CreateMessageLog();
    GetScheduler().Clear();
  }
  ~TitleActionsGame() override {
    GetScheduler().Clear();
    DeleteMessageLog();
  }

  static std::string Text(const char* key) { return TextDatabase().GetText(key); }

  // The window on the country with the action's row selected and drawn.
  CCharacterAction& Open(ActionKind kind, CCountry* country) {
    View(country);
    CCharacterAction& action = Window().GetAction(kind);
    const std::vector<std::string> names = RowNames();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == action.GetName()) ClickScrolledRow(i);
    EXPECT_EQ(Window().GetSelectedAction(), &action) << action.GetName() << " is not selected";
    Window().Draw(0);
    return action;
  }

  // The row scrolled up as far as the list goes, then clicked where it stands.
  void ClickScrolledRow(size_t index) {
    CScrollList& list = Window().GetActionList();
    list.ScrollToTop();
    size_t scrolled = 0;
    while (scrolled < index && list.CanScrollDown()) {
      list.ScrollDownOneLine();
      ++scrolled;
    }
    Window().Draw(0);
    const int32_t height = Row(index).GetHeight();
    Send(_CQZEVT_MOUSELBUP_, list.x + 30, list.y + int32_t(index - scrolled) * height + height / 2);
  }

  // The texts of a list's rows: a title row's text, a label's character's name.
  static std::vector<std::string> Entries(const CScrollList* list) {
    std::vector<std::string> entries;
    for (auto* node = list ? list->GetHeadNode() : nullptr; node; node = node->next) {
      if (auto* row = dynamic_cast<CTitleRow*>(node->element))
        entries.push_back(row->GetText());
      else if (auto* label = dynamic_cast<CCharacterLabel*>(node->element))
        entries.emplace_back(CCharacter::FromObjectId(label->character)->GetName());
    }
    return entries;
  }
  static std::vector<uint32_t> TitleIds(const CScrollList* list) {
    std::vector<uint32_t> ids;
    for (auto* node = list ? list->GetHeadNode() : nullptr; node; node = node->next)
      if (auto* row = dynamic_cast<CTitleRow*>(node->element))
        ids.push_back(CTitle::FromObjectId(row->GetTitle())->GetId());
    return ids;
  }
  static CTextWidget* Entry(const CScrollList* list, const std::string& text) {
    for (auto* node = list ? list->GetHeadNode() : nullptr; node; node = node->next) {
      auto* row = dynamic_cast<CTitleRow*>(node->element);
      auto* label = dynamic_cast<CCharacterLabel*>(node->element);
      if ((row && row->GetText() == text) || (label && CCharacter::FromObjectId(label->character)->GetName() == text))
        return node->element;
    }
    return nullptr;
  }
  static CTextWidget* TitleEntry(const CScrollList* list, uint32_t title) {
    for (auto* node = list ? list->GetHeadNode() : nullptr; node; node = node->next)
      if (auto* row = dynamic_cast<CTitleRow*>(node->element);
          row && CTitle::FromObjectId(row->GetTitle())->GetId() == title)
        return row;
    return nullptr;
  }
  // A click on the entry through the window, the list scrolled until it shows the entry.
  void Pick(CScrollList* list, CTextWidget* entry) {
    ASSERT_NE(list, nullptr);
    ASSERT_NE(entry, nullptr) << "not listed";
    list->ScrollToTop();
    for (auto* node = list->GetHeadNode(); node && node->element != entry && list->CanScrollDown(); node = node->next)
      list->ScrollDownOneLine();
    Window().Draw(0);
    const int32_t x = entry->x + 20, y = entry->y + entry->GetHeight() / 2;
    Send(_CQZEVT_MOUSELBDOWN_, x, y);
    Send(_CQZEVT_MOUSELBUP_, x, y);
    Window().Draw(0);
  }
  static CPoint Middle(CTextWidget* entry) { return {entry->x + 20, entry->y + entry->GetHeight() / 2}; }

  // The payloads of the posted events of the type, as 32-bit words from offset 20.
  static std::vector<std::vector<uint32_t>> Posted(uint32_t type) {
    std::vector<std::vector<uint32_t>> found;
    GetScheduler().ForEach([&](CQZEvent& event) {
      if (event.GetType() != type) return;
      std::vector<uint32_t> words((event.GetSize() - 20) / 4);
      std::memcpy(words.data(), event.GetPayload() + 20, words.size() * 4);
      found.push_back(words);
    });
    return found;
  }
  static std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    if (const CMessageLog* log = GetMessageLog())
      for (const auto& entry : log->GetEntries()) lines.emplace_back(entry->text);
    return lines;
  }
};
