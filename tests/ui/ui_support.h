/*
 * Lets panels be tested without the real main interface. The owner registers itself when built,
 * answers the panels from plain public fields and writes down what they ask for, so a test sets
 * the fields first, drives a panel and then reads the records. The input helper makes the events
 * to drive it with; the caller owns each event and passes it on by reference.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/object_id.h"
#include "events/input_event.h"
#include "military/unit_list.h"
#include "ui/panel_owner.h"

// A main interface that notes what the panels and the sheet ask of it, playing the country it is given.
class RecordingPanelOwner : public CPanelOwner {
public:
  // Keep one alive at a time: the destructor registers null whichever owner is registered by then.
  explicit RecordingPanelOwner(CCountry* player = nullptr) : player(player) { SetPanelOwner(this); }
  ~RecordingPanelOwner() override { SetPanelOwner(nullptr); }

  void ShowPanel(int32_t id, uint8_t noHistory) override { shown.emplace_back(id, noHistory); }
  void GoBack() override { ++backs; }
  // Noted in the same list as ShowPanel, with -1 for the id, so that the order of both kinds of
  // call is kept.
  void ShowUnitPanel(uint8_t noHistory) override { shown.emplace_back(-1, noHistory); }
  void SetPanelTitle(const char* text) override { title = text ? text : ""; }
  CObjectId GetPendingTarget() const override { return pending; }
  void SetPendingTarget(const CObjectId& target) override { pending = target; }
  CCountry* GetViewedCountry() const override { return viewed; }
  void SetViewedCountry(CCountry* country) override { viewed = country; }
  CObjectId GetChosenRegiment() const override { return regiment; }
  void SetChosenRegiment(const CObjectId& chosen) override { regiment = chosen; }
  CUnitList& GetSelection() override { return selection; }
  void SelectUnit(CUnit* unit) override { selection.AddTail(unit); }
  void DeselectUnit(CUnit* unit) override { selection.Remove(unit); }
  // The order is dropped and 0 returned, so no unit moves.
  int IssueMoveOrder(CQZEvent&) override { return 0; }
  void ConfirmDisband(int32_t mode) override { disbands.push_back(mode); }
  void OnButton(uint32_t id) override { buttons.push_back(id); }
  CCountry* GetPlayerCountry() const override { return player; }

  CCountry* player = nullptr;
  CCountry* viewed = nullptr;
  CObjectId pending;
  CObjectId regiment;
  CUnitList selection;
  std::string title;
  int backs = 0;
  std::vector<std::pair<int32_t, uint8_t>> shown;
  std::vector<uint32_t> buttons;
  std::vector<int32_t> disbands;
};

// An input event of the type at the screen point, with a key code for key events.
inline std::unique_ptr<CInputEvent> Input(uint32_t type, int32_t x = 0, int32_t y = 0, uint32_t key = 0) {
  // Addressed to the broadcast id, not to one object.
  auto event = std::make_unique<CInputEvent>(type, BroadcastObjectId);
  event->GetData().x = x;
  event->GetData().y = y;
  event->GetData().key = key;
  return event;
}
