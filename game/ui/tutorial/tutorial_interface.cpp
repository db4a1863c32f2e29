// The tutorial's interface: its step queue worked off one step a tick, the commands' actions, its
// message windows and arrows, and the slots by which the game, the buttons and the map reach it.
#include "ui/tutorial/tutorial_interface.h"

#include <algorithm>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/shell_hooks.h"
#include "core/logs.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/value_event.h"
#include "gfx/display_manager.h"
#include "gfx/font.h"
#include "gfx/handler_group.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "map/map_hooks.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "ui/info_overlay.h"
#include "ui/interface_buttons.h"
#include "ui/message_system.h"
#include "ui/ui_hooks.h"

namespace {

constexpr const char* Proforma12 = "gfx\\fonts\\proforma12.bmp";
constexpr const char* ProformaB12 = "gfx\\fonts\\proformaB12.bmp";
constexpr const char* Lafayette30 = "gfx\\fonts\\Lafayette30.bmp";

// The cast gives null in an ordinary game, whose main interface is of another type, as well as
// without any interface. The slots at the end of the file rely on this to do nothing outside the
// tutorial.
CTutorialInterface* Tutorial() { return dynamic_cast<CTutorialInterface*>(GetMainInterface()); }

// Province 0 is refused, so a script value left at zero does not pass as a province.
bool IsProvinceId(int32_t id) { return id >= 1 && id <= MaxProvinceId; }

// The units standing in the province; null for none.
const CUnitList* UnitsIn(int32_t id) {
  const CProvince* province = GetProvince(id);
  return province && province->HasUnits() ? &province->GetUnits() : nullptr;
}

template <typename F>
void ForEachValue(const CTutorialStep& step, F&& f) {
  for (auto it = step.values.Begin(); !it.IsEnd(); it.PostIncrement()) f(it.GetElement());
}

bool HasValue(const CTutorialStep& step, int32_t value) { return step.values.Contains(value); }

}  // namespace

// --- The window ---

CTutorialWindow::CTutorialWindow(CTutorialInterface* owner, uint32_t subject, const char* title, const char* body)
    : CGroupTextWindow(subject), owner_(owner), title_(title ? title : ""), body_(body ? body : "") {}

// Unregistering here means that a window deleted by anyone, not just by the tutorial, leaves no
// dangling pointer in the owner's list.
CTutorialWindow::~CTutorialWindow() {
  if (owner_) owner_->ForgetMessage(this);
}

// The order matters: the texts go in first because their line counts decide the height, then the
// window is created at that height, and only then can the sections be aimed at its surface, placed
// and drawn.
void CTutorialWindow::Layout() {
  const uint16_t cream = FormColour(0xF6F6, 0x7B76), white = FormColour(0xFFFF, 0x7FFF);
  for (int32_t i = 0; i < Sections; ++i) {
    const char* font = i == 1 ? Lafayette30 : i == 3 || i == 5 ? ProformaB12 : Proforma12;
    ReplaceSection(i, CFontRegistry::GetFont(font), i == 1 || i == 3 || i == 5 ? white : cream, ColumnSize);
    GetSection(i)->centre = 1;
  }
  CScrollList& title = *GetSection(1);
  CScrollList& body = *GetSection(2);
  title.AddText(title_.c_str());
  body.AddText(body_.c_str());
  // Measures a section as lines times font height; a section without a font counts as 0 high.
  const auto height = [](const CScrollList& list) {
    return int32_t(list.Count()) * (list.font ? list.font->GetHeight() : 0);
  };
  bodyTop_ = height(title) + 52;
  // The height is rounded down to a multiple of 16 and one more 16 is added, so it always exceeds
  // bottom. With a title 30 high and a body 120 high, bodyTop_ is 82 and bottom 238, which gives
  // 240; a bottom of exactly 240 would give 256.
  const int32_t bottom = height(body) + 36 + bodyTop_;
  CPoint place = TutorialPlace;
  Create(&place, WindowWidth, bottom / 16 * 16 + 16, 16);
  for (int32_t i = 0; i < Sections; ++i) GetSection(i)->SetTarget(GetSurface());
  title.SetPosition((WindowWidth - ColumnSize) / 2, TitleTop);
  title.Draw(0);
  body.SetPosition((WindowWidth - ColumnSize) / 2, bodyTop_);
  body.Draw(0);
}

// --- The interface ---

CTutorialInterface::CTutorialInterface() = default;

// The windows are deleted while the message list still exists, because each window's destructor
// calls back into ForgetMessage.
CTutorialInterface::~CTutorialInterface() {
  currentStep.reset();
  arrows.clear();
  steps.clear();
  // Each window leaves the list as it goes.
  while (!messages.empty()) delete messages.back();
  disabledButtons.RemoveAll();
}

bool CTutorialInterface::LoadScript(const char* fileName) { return LoadTutorialScript(fileName, steps); }

void CTutorialInterface::SetStartStep(int32_t n) {
  // A saved game is outside input: the counter never passes the steps loaded.
  n = std::clamp<int32_t>(n, 0, int32_t(steps.size()));
  stepCounter = n;
  // Drops the steps before step n: an n of 4 removes three, so the fourth is at the front and is
  // carried out from its beginning. An n of 0 or 1 removes nothing.
  for (int32_t i = 1; i < n && !steps.empty(); ++i) steps.pop_front();
}

bool CTutorialInterface::IsButtonDisabled(int32_t id) const { return disabledButtons.Contains(id); }

// Only takes the pointer out of the list and deletes nothing, since it is called from the window's
// own destructor. A window that is not in the list changes nothing.
void CTutorialInterface::ForgetMessage(CTutorialWindow* window) {
  messages.erase(std::remove(messages.begin(), messages.end(), window), messages.end());
}

// Script positions left of 600 move by half the extra width, as centred parts do, and the rest by
// all of it, as parts held to the right edge do. On a screen 200 wider than the script's, 300
// becomes 400 and 700 becomes 900.
int32_t CTutorialInterface::ScreenX(int32_t x, int32_t screenWidth) {
  return x < 600 ? x + (screenWidth - ScriptScreenWidth) / 2 : x + screenWidth - ScriptScreenWidth;
}

// The script advances only on timer ticks, and the step runs before the arrows get the tick, so
// arrows it has just removed are no longer visited. The event goes on to the main interface in
// either case.
int CTutorialInterface::HandleEvent(CQZEvent& event) {
  if (event.GetType() == _CQZEVT_TIMER_TICK_LOOP_) {
    RunStep();
    for (const auto& arrow : arrows) arrow->HandleEvent(event);
  }
  return CMainInterface::HandleEvent(event);
}

int32_t CTutorialInterface::Draw(int32_t layer) {
  const int32_t answer = CMainInterface::Draw(layer);
  // Carry leaves the arrow commands unfinished, so they are completed here, in layer 2 and after
  // the main interface has drawn it. EndStep must follow at once, or the next pass would add the
  // same arrows again.
  if (layer == 2 && currentStep &&
      (currentStep->command == TUT_ADD_ARROWS || currentStep->command == TUT_ADD_ARROWS_POS ||
       currentStep->command == TUT_ADD_ARROWS_PID)) {
    MakeArrows(*currentStep);
    EndStep();
  }
  // Drawn after the main interface's own layer 5, so the arrows lie on top of it.
  if (layer == 5)
    for (const auto& arrow : arrows) arrow->Draw(layer);
  return answer;
}

// At most one step is finished per call. A step for which Carry returns false stays in currentStep
// and is tried again on the next tick, so waiting costs nothing but the repeated test. Nothing is
// taken from the queue while the start of the game is pending.
void CTutorialInterface::RunStep() {
  const auto& pending = EventHooks().gameStartPending;
  if (pending && pending()) return;
  if (!currentStep) {
    if (steps.empty()) return;
    // The counter moves together with the queue, so it advances once for each step taken and not
    // for each retry.
    ++stepCounter;
    currentStep = std::move(steps.front());
    steps.pop_front();
  }
  if (Carry(*currentStep)) EndStep();
}

void CTutorialInterface::MakeArrows(const CTutorialStep& step) {
  if (step.command == TUT_ADD_ARROWS) {
    ForEachValue(step, [&](int32_t id) { arrows.push_back(CInfoArrow::ForButton(id)); });
  } else if (step.command == TUT_ADD_ARROWS_PID) {
    ForEachValue(step, [&](int32_t id) { arrows.push_back(std::make_unique<CInfoArrow>(id)); });
  } else {
    const int32_t width = CDisplayManager::GetScreenWidth();
    // The values are read in pairs of x and y, hence the second advance inside the loop. A last x
    // without a y is dropped: 100, 200, 300 makes one arrow. Only x is adapted to the screen
    // width.
    for (auto it = step.values.Begin(); !it.IsEnd(); it.PostIncrement()) {
      const int32_t x = it.GetElement();
      it.PostIncrement();
      if (it.IsEnd()) break;
      arrows.push_back(std::make_unique<CInfoArrow>(ScreenX(x, width), it.GetElement()));
    }
  }
}

// Returns true so that a case can return the call directly: a faulty step counts as finished and
// the script goes on instead of waiting forever.
bool CTutorialInterface::Skip(const CTutorialStep& step, const char* why) {
  LogDebug("tutorial step %d (command %d) skipped: %s\n", stepCounter, step.command, why);
  return true;
}

// Works over several ticks. The first call opens the box, queues a pause and returns false; later
// calls return false while the box is still among the root's windows; once it has gone, the
// unpause is queued and the step ends.
bool CTutorialInterface::ShowMessage(CTutorialStep& step) {
  CScreenRoot* root = GetScreenRoot();
  if (openMessage) {
    // The pointer is only compared here, never dereferenced, because the box may already have been
    // destroyed by the player closing it.
    if (root && root->GetWindows().Contains(openMessage)) return false;
    openMessage = nullptr;
    auto unpause = std::make_unique<CValueEvent>(_CQZEVT_UNPAUSE_, BroadcastObjectId);
    unpause->GetData().value = LocalPlayerNumber();
    QueueEvent(std::move(unpause));
    return true;
  }
  std::string name, description;
  // Exactly two keys are needed, the title first and the text second. With another number both
  // stay empty, but the message is still sent.
  if (step.keys.Count() == 2) {
    name = TextDatabase().GetText(step.keys.GetHeadNode()->element.c_str());
    description = TextDatabase().GetText(step.keys.GetTailNode()->element.c_str());
  }
  CWindow* box = nullptr;
  CMessageSystem::Send2(MessageType, GetCountryId(), "", name.c_str(), description.c_str(), &box);
  // Set to show no box, the message is a line of the log and nothing waits for it.
  if (!box) return true;
  // The tutorial's column, where the other boxes of the game do not open.
  box->SetPosition(CWindow::TutorialPlace.x, CWindow::TutorialPlace.y);
  openMessage = box;
  // Queued only when a box is open, so each pause is matched by the unpause that follows its
  // closing. Both events carry the local player's number.
  auto pause = std::make_unique<CValueEvent>(_CQZEVT_PAUSE_, BroadcastObjectId);
  pause->GetData().value = LocalPlayerNumber();
  QueueEvent(std::move(pause));
  return false;
}

// True means that the step is finished, false that it is to be asked again on the next tick.
// Whatever a case does before returning false is therefore repeated, so it must bear repetition.
bool CTutorialInterface::Carry(CTutorialStep& step) {
  const int32_t a = step.valueA;
  switch (step.command) {
    case TUT_SHOW_MESSAGE:
      return ShowMessage(step);
    case TUT_CHECK_NUM_ARMIES:
      // The count is made signed to match the script's value; compared as unsigned, a negative
      // value would turn into a huge one and never be reached.
      return int32_t(GetUnitCount()) >= a;
    case TUT_ALWAYS_SUCCESS:
    // These commands have no action here and pass at once, without the log line that Skip would
    // write.
    case TUT_ENABLE_CAVALRY:
    case TUT_LOCK_SCROLL:
    case TUT_OFFER_ROYAL_MARRIAGE:
    case TUT_TERRITORIAL_CLAIM:
    case TUT_FINISH_BUILD:
      return true;
    case TUT_ADD_ARROWS:
    case TUT_ADD_ARROWS_POS:
    case TUT_ADD_ARROWS_PID:
      return false;  // made by the next drawing pass
    case TUT_REMOVE_ARROWS:
      arrows.clear();
      return true;
    case TUT_SET_PROVINCE_IW:
      // Without a value there is no head node to read, so the step ends with the selection and
      // panel unchanged.
      if (step.values.IsEmpty()) return true;
      // The province is selected before its panel is shown, so the panel opens with the new
      // selection in place.
      CMapCamera::SelectProvince(step.values.GetHeadNode()->element);
      ShowPanel(LandProvincePanel, 1);
      return true;
    case TUT_CHECK_MIL_ALLIANCE: {
      uint32_t count = 0;
      ForEachValue(step, [&](int32_t id) { count += HasExtraAccess(uint32_t(id)) ? 1 : 0; });
      // The flag asks for all the countries, otherwise one is enough: with access to 2 of 3, a set
      // flag waits and a clear one passes. An empty list passes with the flag and fails without
      // it.
      return step.flag ? count == step.values.Count() : count > 0;
    }
    case TUT_CHECK_FOR_CITIES:
      return step.flag && step.values.IsEmpty();
    // Adds up the divisions of every unit in the province, whoever owns it: with a wanted number
    // of 5, units of 2 and 3 divisions are enough. A province without units counts as 0.
    case TUT_CHECK_FOR_ARMIES: {
      if (!IsProvinceId(step.valueB)) return Skip(step, "no province to count armies in");
      testProvince = step.valueB;
      int32_t divisions = 0;
      if (const CUnitList* units = UnitsIn(testProvince))
        for (auto it = units->Begin(); !it.IsEnd(); it.PostIncrement())
          if (it.GetElement()) divisions += it.GetElement()->GetDivisionCount();
      return divisions >= a;
    }
    case TUT_DECLARE_WAR:
      // The values are pairs of attacker and target, and a last one without a partner is ignored.
      // The order is issued by the attacking country itself, so a war need not involve the player;
      // an attacker that does not exist is passed over.
      for (auto it = step.values.Begin(); !it.IsEnd(); it.PostIncrement()) {
        const uint32_t attacker = uint32_t(it.GetElement());
        it.PostIncrement();
        if (it.IsEnd()) break;
        if (CCountry* country = Countries[attacker]) country->IssueSetupWar(uint32_t(it.GetElement()), 0, 0);
      }
      return true;
    case TUT_DISABLE_BUTTONS:
      // The button is disabled now and its id also recorded, because IsButtonDisabled answers from
      // the record. The Contains test keeps each id in it once.
      ForEachValue(step, [&](int32_t id) {
        buttons->DisableButton(id);
        if (!disabledButtons.Contains(id)) disabledButtons.AddTail(id);
      });
      return true;
    case TUT_ENABLE_BUTTONS:
      ForEachValue(step, [&](int32_t id) {
        // Removes until nothing is found, so the record is cleared even of repeated ids. This
        // happens whether or not the button exists at the moment.
        while (disabledButtons.Remove(id)) {
        }
        if (InterfaceButton* button = buttons->GetButton(id)) button->Enable();
      });
      return true;
    case TUT_IS_BUTTON_PRESS:
      // The last press is compared but not cleared, so a button pressed before this step began
      // satisfies it too.
      return HasValue(step, lastPressedButton);
    case TUT_WAIT_FOR_SCROLL:
      // Scrolls are counted outside this step as well, so earlier ones help to reach the number.
      // The reset on success makes the next wait start from zero.
      if (scrollCount < a) return false;
      scrollCount = 0;
      return true;
    case TUT_END_TUTORIAL:
      if (const auto& set = ShellHooks().setGameOverCode) set(GetCountryId());
      return true;
    case TUT_BUILD_ARMY:
      // Each army gets a new id of its own before the order is issued, because the order carries
      // that id.
      ForEachValue(step, [&](int32_t province) {
        CObjectId army;
        NewDynamicId(army);
        IssueCreateArmy(uint32_t(province), army);
      });
      return true;
    case TUT_STOP_TIME:
      EventHooks().mainInterfacePause.Set(1);
      return true;
    case TUT_START_TIME:
      EventHooks().mainInterfacePause.Set(0);
      return true;
    case TUT_ARMY_SELECTED:
      return int32_t(GetSelection().Count()) >= a;
    // Both commands look for the player's first unit in the province and wait while there is none;
    // they differ in that TUT_SELECT_ARMY also selects it.
    case TUT_ARMY_IN:
    case TUT_SELECT_ARMY: {
      if (!IsProvinceId(a)) return Skip(step, "province out of range");
      // The selection is cleared before the search, so while the step waits for a unit it is
      // emptied again on every tick.
      if (step.command == TUT_SELECT_ARMY && !GetSelection().IsEmpty()) GetSelection().ClearSelection();
      const CUnitList* units = UnitsIn(a);
      CUnit* own = nullptr;
      // Without units a default iterator stands in, which ends the loop at once. The owner is
      // compared with this because the interface is itself the player's country.
      for (auto it = units ? units->Begin() : CUnitList::Iterator(); !it.IsEnd() && !own; it.PostIncrement())
        if (it.GetElement() && it.GetElement()->GetOwner() == this) own = it.GetElement();
      if (!own) return false;
      if (step.command == TUT_SELECT_ARMY) SelectUnit(own);
      return true;
    }
    // Any unit of another country holds the step up, even one not at war with the player. A
    // province without units passes.
    case TUT_NO_ENEMY_IN: {
      if (!IsProvinceId(a)) return Skip(step, "province out of range");
      const CUnitList* units = UnitsIn(a);
      for (auto it = units ? units->Begin() : CUnitList::Iterator(); !it.IsEnd(); it.PostIncrement())
        if (it.GetElement() && it.GetElement()->GetOwner() != this) return false;
      return true;
    }
    case TUT_WE_CONTROL: {
      if (!IsProvinceId(a)) return Skip(step, "province out of range");
      const CProvince* province = GetProvince(a);
      return province && province->GetController() == this;
    }
    case TUT_IS_PROVINCE_SELECTED:
      if (!IsProvinceId(a)) return Skip(step, "province out of range");
      return CMapCamera::GetSelectedProvince() == a;
    case TUT_CENTER_MAP: {
      if (!IsProvinceId(a)) return Skip(step, "province out of range");
      // The scroll is set before the map is invalidated, so the redraw uses the new position.
      const CPoint centre = CMapCamera::GetProvinceCentre(uint32_t(a));
      CMapCamera::SetMapScroll(centre.x, centre.y);
      CMapCamera::InvalidateMap();
      return true;
    }
    case TUT_ADD_MESSAGE: {
      std::string title, body;
      if (step.keys.Count() == 2) {
        title = TextDatabase().GetText(step.keys.GetHeadNode()->element.c_str());
        body = TextDatabase().GetText(step.keys.GetTailNode()->element.c_str());
      }
      // The window is laid out before it is listed, and unlike TUT_SHOW_MESSAGE nothing waits for
      // it or pauses the game. It stays until TUT_REMOVE_MESSAGE, its own deletion or the end of
      // the interface.
      auto* window = new CTutorialWindow(this, GetCountryId(), title.c_str(), body.c_str());
      window->Layout();
      messages.push_back(window);
      return true;
    }
    // The loop ends because each deletion shortens the list through ForgetMessage; iterators over
    // the list would not survive that.
    case TUT_REMOVE_MESSAGE:
      while (!messages.empty()) delete messages.back();
      return true;
    case TUT_IS_IW:
      return currentPanel == a;
    case TUT_CHECK_WAR:
      return !GetWars().empty();
    default:
      return Skip(step, "no action for this command");
  }
}

// --- Slots ---

void FillTutorialSlots() {
  // The tutorial interface is handed over as a country, its base type, with its script already
  // loaded.
  CountryHooks().makeTutorialInterface = [](const char* file) -> std::unique_ptr<CCountry> {
    auto tutorial = std::make_unique<CTutorialInterface>();
    tutorial->LoadScript(file);
    return tutorial;
  };
  CGameHooks& game = GameHooks();
  // Gives 0 outside the tutorial, the same value as a start before the first step.
  game.tutorialStep = [] {
    const CTutorialInterface* tutorial = Tutorial();
    return tutorial ? tutorial->stepCounter : 0;
  };
  game.setTutorialStep = [](int32_t step) {
    if (CTutorialInterface* tutorial = Tutorial()) tutorial->SetStartStep(step);
  };
  CUiHooks& ui = UiHooks();
  // Both tests are needed: the interface must be the tutorial's and the scenario must be a
  // tutorial one.
  ui.isTutorialGame = [] { return Tutorial() != nullptr && IsTutorialScenario(); };
  ui.tutorialDisablesButton = [](int32_t id) {
    const CTutorialInterface* tutorial = Tutorial();
    return tutorial && tutorial->IsButtonDisabled(id);
  };
  // Records each press reported, whatever the current step, for TUT_IS_BUTTON_PRESS to compare
  // later.
  ui.setLastPressedButton = [](int32_t id) {
    if (CTutorialInterface* tutorial = Tutorial()) tutorial->lastPressedButton = id;
  };
  MapHooks().countTutorialScroll = [] {
    if (CTutorialInterface* tutorial = Tutorial()) tutorial->CountScroll();
  };
}
