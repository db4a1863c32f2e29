#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/list.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "events/title_receiver.h"
#include "gfx/control.h"
#include "gfx/input_translator.h"
#include "gfx/scroll_list.h"
#include "military/sue_for_peace_request.h"
#include "ui/action_list.h"
#include "ui/actions_window.h"
#include "ui/main_interface.h"
#include "ui/panel_owner.h"
#include "ui_support.h"

// The window of panel 15 and what the tests do with it.
class ActionsWindowTest {
protected:
  explicit ActionsWindowTest(CMainInterface*& face) : face_(face) {}

  CActionsWindow& Window() const { return *dynamic_cast<CActionsWindow*>(face_->GetPanel(CPanelOwner::ActionsPanel)); }
  // Panel 15 on the country (none: no viewed country set), drawn once so that its parts stand in place.
  void View(CCountry* country) {
    face_->SetViewedCountry(country);
    face_->ShowPanel(CPanelOwner::ActionsPanel, 1);
    Window().Draw(0);
  }
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (auto* node = Window().GetActionList().GetHeadNode(); node; node = node->next)
      names.emplace_back(node->element->GetName());
    return names;
  }
  CActionRow& Row(size_t index) const {
    auto* node = Window().GetActionList().GetHeadNode();
    for (size_t i = 0; i < index; ++i) node = node->next;
    return *dynamic_cast<CActionRow*>(node->element);
  }
  int Send(uint32_t type, int32_t x = 0, int32_t y = 0, uint32_t key = 0) {
    InputState().currentPosition = {x, y};
    return Window().HandleEvent(*Input(type, x, y, key));
  }
  int Key(uint32_t key) { return Send(_CQZEVT_KEYUP_, 0, 0, key); }
  // A release over the row's text, as the list places its rows.
  int ClickRow(size_t index) {
    const CScrollList& list = Window().GetActionList();
    const int32_t height = Row(index).GetHeight();
    return Send(_CQZEVT_MOUSELBUP_, list.x + 30, list.y + int32_t(index) * height + height / 2);
  }
  int Click(CControl& control) {
    const int32_t x = control.GetX() + control.GetWidth() / 2, y = control.GetY() + control.GetHeight() / 2;
    Send(_CQZEVT_MOUSELBDOWN_, x, y);
    return Send(_CQZEVT_MOUSELBUP_, x, y);
  }

private:
  CMainInterface*& face_;
};

// Diplomatic requests posted here reach a title receiver, which keeps them pending until answered.
class RequestsRunHere {
protected:
  RequestsRunHere() : saved_(EventHooks()) {
    FillDiplomaticRequestSlots();
    EventHooks().titleReceiver = [this](CQZEvent& event) { return receiver_.HandleEvent(event); };
  }
  ~RequestsRunHere() {
    GetScheduler().Clear();
    DeleteAll(receiver_);
    EventHooks() = saved_;
  }

private:
  CEventHooks saved_;
  CTitleReceiver receiver_;
};
