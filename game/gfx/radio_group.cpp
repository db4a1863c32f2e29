/*
 * Keeps a set of buttons in step with one selected id. Input goes to the buttons first;
 * HandleEvent then reads their up or down states back, takes a newly pressed button's id as the
 * selection and restores selected buttons that popped up. Drawing and hit tests use different
 * coordinates, so Draw moves the buttons between their local and screen places.
 */
#include "gfx/radio_group.h"

#include "gfx/display_manager.h"
#include "gfx/draw_image.h"

namespace {

constexpr char kNoHotkey = char(CControl::NoHotkey);

// Oldest first. Only controls are ever added, but the group's list is open to its owner.
template <class F>
void ForEachButton(CHandlerGroup& buttons, F f) {
  for (auto* node = buttons.GetHeadNode(); node; node = node->next) {
    if (node->deleted) continue;
    if (auto* control = dynamic_cast<CControl*>(node->element)) f(*control);
  }
}

// Works from each button's own local place, so repeated calls do not add up. A control that is not
// a CRadioButton has no local place and stays where it is.
void PlaceButtons(CHandlerGroup& buttons, int32_t dx, int32_t dy) {
  ForEachButton(buttons, [&](CControl& button) {
    if (auto* place = dynamic_cast<CRadioButton*>(&button)) button.SetPosition(place->localX + dx, place->localY + dy);
  });
}

}  // namespace

CPaletteRadioButton::CPaletteRadioButton(const char* fileName, uint32_t id, char hotkey)
    : CRadioButton(fileName, id, hotkey) {
  SetFrameCount(1);
}

CRadioGroup::CRadioGroup() : target(CDisplayManager::GetFrameImage()) {}

CRadioButton* CRadioGroup::AddButton(const char* pictureFile, uint32_t id, bool singlePicture) {
  CRadioButton* button = singlePicture ? new CPaletteRadioButton(pictureFile, id, kNoHotkey)
                                       : new CRadioButton(pictureFile, id, kNoHotkey);
  button->SetTarget(target);
  buttons.Add(button);
  return button;
}

void CRadioGroup::Select(uint32_t id) {
  selected = id;
  ForEachButton(buttons, [&](CControl& button) {
    if (button.id == id)
      button.SetDown();
    else
      button.SetUp();
  });
}

void CRadioGroup::ReleaseOthers() {
  ForEachButton(buttons, [&](CControl& button) {
    if (button.id != selected) button.SetUp();
  });
}

void CRadioGroup::DisableOthers() {
  ForEachButton(buttons, [&](CControl& button) {
    if (button.id != selected) button.Disable();
  });
}

void CRadioGroup::EnableAll() {
  ForEachButton(buttons, [](CControl& button) { button.Enable(); });
}

// The image is also kept for the buttons AddButton makes later.
void CRadioGroup::SetTarget(CImageBase* image) {
  ForEachButton(buttons, [&](CControl& button) { button.SetTarget(image); });
  target = image;
}

int CRadioGroup::HandleEvent(CQZEvent& event) {
  const int answer = buttons.HandleEvent(event);
  // A press puts a button down and a tick lets a momentary one pop up: the first selects its id, the
  // second is undone for the selected buttons.
  ForEachButton(buttons, [&](CControl& button) {
    if (button.IsDown() && button.id != selected) {
      selected = button.id;
      // The former button must go up before the walk reaches it: still down with another id, it
      // would take the selection back.
      ReleaseOthers();
    } else if (button.IsUp() && button.id == selected) {
      button.SetDown();
    }
  });
  return answer;
}

int32_t CRadioGroup::Draw(int32_t layer) {
  PlaceButtons(buttons, 0, 0);
  buttons.Draw(layer);
  PlaceButtons(buttons, originX, originY);
  return 0;
}
