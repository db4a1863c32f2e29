// The interface buttons' file, any bytes. Every button kept stands in the slot of its id, its texts end
// within their fields and its up list names only ids of the table or -1; each is then shown, clicked,
// held for a while and pressed by its hotkey, and tells its listener only its own id.

#include <cstring>
#include <string_view>

#include "core/object_id.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "events/simple_event.h"
#include "fuzz_support.h"
#include "gfx/input_listener.h"
#include "gfx/input_translator.h"
#include "ui/interface_buttons.h"

namespace {

struct CheckingListener : CButtonListener {
  void OnButton(uint32_t id) override {
    FUZZ_CHECK(id == expected);
    ++calls;
  }
  uint32_t expected = 0;
  int calls = 0;
};

void Offer(InterfaceButton& button, uint32_t type, int32_t x, int32_t y, uint32_t key) {
  CInputEvent event(type, BroadcastObjectId);
  event.GetData().x = x;
  event.GetData().y = y;
  event.GetData().key = key;
  button.HandleEvent(event);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  StartDisplayOnce();
  run.Write("db/buttons.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  CInterfaceButtons set(CInterfaceButtons::DefaultFile);
  CheckingListener listener;
  for (int32_t id = 0; id < CInterfaceButtons::SlotCount; ++id) {
    InterfaceButton* button = set.GetButton(id);
    if (!button) continue;
    FUZZ_CHECK(button->GetButtonId() == id);
    FUZZ_CHECK(std::memchr(button->GetUpperKey(), 0, InterfaceButton::TextSize) != nullptr);
    FUZZ_CHECK(std::memchr(button->GetLowerKey(), 0, InterfaceButton::TextSize) != nullptr);
    for (auto it = button->GetUpList().Begin(); !it.IsEnd(); it.PostIncrement())
      FUZZ_CHECK(it.GetElement() >= -1 && it.GetElement() < CInterfaceButtons::SlotCount);

    listener.expected = uint32_t(id);
    button->SetListener(&listener);
    button->SetHomePosition(id, 8);
    button->Show();
    Offer(*button, _CQZEVT_MOUSELBDOWN_, id + 1, 9, 0);
    InputState().leftButtonDown = true;
    for (int tick = 0; tick < 16; ++tick) {
      CSimpleEvent event(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
      button->HandleEvent(event);
    }
    InputState().leftButtonDown = false;
    Offer(*button, _CQZEVT_MOUSELBUP_, id + 1, 9, 0);
    Offer(*button, _CQZEVT_KEYUP_, 0, 0, uint32_t(button->hotkey));
    button->OnClick();
    button->Draw(0);
    set.DisableButton(id);
    set.EnableButton(id);
    button->SetListener(nullptr);
  }
  set.HideAll();
  InputState() = CInputState{};
  return 0;
}
