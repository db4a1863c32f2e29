// Texts of any bytes (peers' session names, lobby lines, typed keys) through the toolkit's text views:
// the scrolled view's wrapping, the dropdown's options, the entry's text and key stream, and a message
// box's layout. Lines stay within their buffers, options stay unique, the entry within its length.
//
// Input: one byte of view width, then fields separated by NUL: the view's text, its colour code, the
// dropdown's options (separated by '\n'), the entry's text, the entry's keys, the message box's text.

#include <strings.h>

#include <string>
#include <string_view>
#include <vector>

#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "fuzz_support.h"
#include "gfx/draw_image.h"
#include "gfx/drop_down_list.h"
#include "gfx/font.h"
#include "gfx/scroll_list.h"
#include "gfx/scroll_text_view.h"
#include "gfx/text_entry.h"
#include "gfx/text_widgets.h"
#include "gfx/text_windows.h"

namespace {

constexpr int Band = 6, PictureWidth = 8;

std::string FontPicture() {
  const int height = 223 * Band;
  std::string pixels;
  for (int row = height - 1; row >= 0; --row)
    for (int x = 0; x < PictureWidth; ++x) pixels.push_back(char(x <= (33 + row / Band) % 7 ? 15 : 255));
  return EightBitPicture(PictureWidth, height, pixels);
}

CFont& Font(const FuzzRun& run) {
  static CFont* font = [&run] {
    g_fontRegistry = new CFontRegistry;
    run.Write("gfx/fonts/proforma12.bmp", FontPicture());
    auto* made = new CFont;
    made->Load(CScrollList::FontFile, Band);
    made->Load(CMessageBox::ButtonFont, Band);
    return made;
  }();
  return *font;
}

std::vector<std::string> Split(std::string_view bytes, char separator) {
  std::vector<std::string> parts(1);
  for (char c : bytes) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  StartDisplayOnce();
  CFont& font = Font(run);
  FuzzBytes bytes(data, size);
  const int32_t width = 1 + bytes.Byte();
  std::vector<std::string> fields = Split(bytes.Rest(), '\0');
  fields.resize(6);

  CScrollTextView view(0, 0, width, 3, fields[1].c_str(), &font, &font, nullptr, nullptr, false);
  view.AddText(fields[0].c_str(), fields[1].c_str(), false);
  view.AddText(fields[0].c_str(), "%777", true);
  FUZZ_CHECK(!view.IsBarShown());
  for (int32_t i = 0; i < view.GetLineCount(); ++i) FUZZ_CHECK(view.GetLine(i).size() <= CScrollTextView::MaxLine);
  view.Draw(0);

  CDropDownList dropdown(60, 40, int32_t(width & 1));
  std::vector<std::string> added;
  int32_t id = 0;
  for (const std::string& option : Split(fields[2], '\n')) {
    (id % 3 == 2) ? dropdown.AddHeading(option.c_str()) : dropdown.AddItem(option.c_str(), id, id % 2 == 0);
    ++id;
  }
  for (auto* a = dropdown.GetList()->GetHeadNode(); a; a = a->next)
    for (auto* b = a->next; b; b = b->next)
      FUZZ_CHECK(strcasecmp(static_cast<CTextLine*>(a->element)->GetFullText(),
                            static_cast<CTextLine*>(b->element)->GetFullText()) != 0);
  dropdown.RemoveItem(0);
  FUZZ_CHECK(dropdown.GetSelectedId() != 0);
  dropdown.SetPosition(2, 2);
  dropdown.Draw(0);

  CTextEntry entry(1, 1, width, 16, &font, CDisplayManager::GetFrameImage(), fields[3].c_str());
  CInputEvent click(_CQZEVT_MOUSELBUP_, BroadcastObjectId);
  click.GetData().x = 2;
  click.GetData().y = 2;
  entry.HandleEvent(click);
  for (size_t i = 0; i + 1 < fields[4].size() + 1; i += 2) {
    CInputEvent key(_CQZEVT_KEYUP_, BroadcastObjectId);
    key.GetData().key =
        uint32_t(int16_t(uint8_t(fields[4][i]) | uint8_t(i + 1 < fields[4].size() ? fields[4][i + 1] : 0) << 8));
    entry.HandleEvent(key);
    FUZZ_CHECK(entry.GetLength() <= entry.GetMaxLength());
    FUZZ_CHECK(entry.cursor >= 0 && entry.cursor <= entry.GetMaxLength());
    FUZZ_CHECK(entry.scroll >= 0 && entry.scroll <= entry.cursor + 1);
    entry.Draw(0);
  }

  CMessageBox box(fields[5].c_str(), 1);
  FUZZ_CHECK(box.GetWidth() > 0 && box.GetHeight() > 0);
  CMessageBox headed(fields[1].c_str(), fields[5].c_str(), 1);
  FUZZ_CHECK(headed.GetWidth() > 0);
  return 0;
}
