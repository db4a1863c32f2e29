#pragma once

// What the screens make of the event-keyword engine's events, for its fuzz target and its guard test:
// each event read opens its pop-up for the country, laid out and asked every tooltip, and each action
// is converted into game commands; a paged event window takes any bytes as its title, header and body
// and is opened and paged to its end. check(condition, what) is told each promise they make.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/control.h"
#include "scriptevents/keyword/event_database.h"
#include "scriptevents/keyword/game_event.h"
#include "ui/event_popup.h"
#include "ui/paged_event_window.h"

template <typename Check>
void OpenEachEventsPopupAndConvert(CEventDatabase& database, CCountry* country, CCountry* owner, Check check) {
  const size_t open = OpenEventPopups().size();
  for (const auto& event : database.GetEvents()) {
    event->SetCurrentCountry(country);
    CEventPopup* popup = OpenEventPopup(*event);
    check(popup->GetButtonCount() <= int32_t(CGameEvent::ActionCount), "one button an action at most");
    check(popup->GetHeight() % 16 == 0 && popup->GetHeight() >= popup->GetContentBottom(),
          "the frame holds the content in whole tiles");
    for (uint32_t id = 0; id <= CGameEvent::ActionCount; ++id)
      check(std::strlen(popup->ButtonRolloverText(id)) <= CEventPopup::MaxTooltip, "a tooltip is cut to its size");
    delete popup;
    for (uint32_t action = 0; action < CGameEvent::ActionCount; ++action)
      event->GetAction(action).Execute(country, owner);
  }
  check(OpenEventPopups().size() == open, "every pop-up closed");
}

// A click on the control at its offset in the window: the window's answer to the release.
inline int ClickInPagedWindow(CPagedEventWindow& window, CGraphicElement& control, int32_t dx, int32_t dy) {
  const int32_t x = window.GetX() + dx + control.GetWidth() / 2, y = window.GetY() + dy + control.GetHeight() / 2;
  CInputEvent down(_CQZEVT_MOUSELBDOWN_, BroadcastObjectId), up(_CQZEVT_MOUSELBUP_, BroadcastObjectId);
  down.GetData().x = up.GetData().x = x;
  down.GetData().y = up.GetData().y = y;
  window.HandleEvent(down);
  return window.HandleEvent(up);
}

// The bytes cut in three: title, header and body. With its pictures the window opens and pages to the
// end one page a click; without, the clicks miss and it stays closed.
template <typename Check>
void PageToTheEnd(std::string_view bytes, int32_t gotoProvince, Check check) {
  const size_t third = bytes.size() / 3;
  const std::string title(bytes.substr(0, third)), header(bytes.substr(third, third)), body(bytes.substr(2 * third));
  CPagedEventWindow window(title.c_str(), header.c_str(), body.c_str(), gotoProvince);
  check(window.GetLastPage() >= 0 && window.GetPage() == 0, "a new window shows its first page");
  check((window.GetGotoButton() != nullptr) == (gotoProvince >= 1 && gotoProvince <= 1003),
        "a go-to button for a province of the map only");
  window.Draw(0);
  CControl& scroll = *window.GetScrollButton();
  ClickInPagedWindow(window, scroll, CPagedEventWindow::ScrollX, CPagedEventWindow::ScrollY);
  if (scroll.GetWidth() == 0) return;
  check(!window.IsClosed(), "the scroll opens");
  for (int32_t page = 1; page <= window.GetLastPage() + 1; ++page) {
    ClickInPagedWindow(window, *window.GetNextButton(), CPagedEventWindow::NextX, CPagedEventWindow::PageButtonY);
    check(window.GetPage() == std::min(page, window.GetLastPage()), "next turns one page and stops at the last");
    window.DrawPage();
    window.Draw(0);
  }
  ClickInPagedWindow(window, *window.GetPreviousButton(), CPagedEventWindow::PreviousX,
                     CPagedEventWindow::PageButtonY);
  check(window.GetPage() == std::max(window.GetLastPage() - 1, 0), "previous turns back one page");
}
