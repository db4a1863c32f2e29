// The confirmation dialogs over the 1066 game played as FRAN: the box's layout, Return and Escape, the
// disband and construction orders they give, and the price of a sea transport.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_hooks.h"
#include "core/registry.h"
#include "events/event_hooks.h"
#include "military/movement_receiver.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "events/scheduler.h"
#include "gfx/text_button.h"
#include "gfx/window.h"
#include "main_interface_game.h"
#include "map/path_search.h"
#include "map/province.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "support/militia.h"
#include "ui/confirm_dialog.h"

namespace {
namespace confirm_dialog_test {

namespace {

// A dialog with a question of its own that counts its orders.
class CountingDialog : public CConfirmDialog {
public:
  CountingDialog(CCountry* owner, std::string question) : CConfirmDialog(owner), question_(std::move(question)) {}
  std::string GetQuestionText() override { return question_; }
  // A confirmed box and a cancelled one both answer 1 from HandleEvent, so this count is what
  // tells them apart.
  void Execute() override { ++executed; }
  int executed = 0;

private:
  std::string question_;
};

// The dialogs act on the release of a key, so a key-up event is built. In these tests 13 is Return
// and 14 is Escape.
std::unique_ptr<CInputEvent> Key(uint32_t key) { return Input(_CQZEVT_KEYUP_, 0, 0, key); }

// The gold changes waiting in the scheduler: (amount, character); the queue is emptied.
std::vector<std::pair<float, CObjectId>> GoldSent() {
  std::vector<std::pair<float, CObjectId>> found;
  // Each popped event is destroyed at the end of its turn, whatever its type, so a second call
  // sees just the gold sent since the first.
  while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
    if (event->GetType() == _CQZEVT_GOLD_) {
      const auto& data = static_cast<CCharacterValueEvent&>(*event).GetData();
      found.push_back({data.amount, data.object});
    }
  return found;
}

class ConfirmDialogs : public MainInterfaceGame {
protected:
  ConfirmDialogs() {
    // The armies' places and routes as the program has them.
    FillUnitSlots();
    FillUnitListSlots();
    FillMovementReceiverSlots();
    GameHooks().createMovementReceiver();
    // France must own at least one unit in the sample, as the head node is used without a check.
    host = Countries[FRAN]->GetUnits().GetHeadNode()->element;
    // Setting up the game may queue events of its own; they must not be counted among a test's
    // orders.
    GetScheduler().Clear();
  }
  ~ConfirmDialogs() override {
    // A dialog still open after a failed test has to go here, before the base fixture's destructor
    // runs.
    mi->openConfirmation.reset();
    GetScheduler().Clear();
    GameHooks().deleteMovementReceiver();
  }

  // The army is created under an id reserved beforehand and then looked up by that id. The answer
  // is null when no such unit came into being, and with 0 men the army is left without a division.
  CUnit* NewArmy(uint32_t province, float men) {
    CObjectId id;
    NewDynamicId(id);
    Countries[FRAN]->IssueCreateArmy(province, id);
    auto* army = dynamic_cast<CUnit*>(FindDynamicObject(id));
    if (army && men > 0) army->AddDivision(MilitiaDivision(Countries[FRAN], men));
    return army;
  }

  // The provinces the land search walks from the army's place to the destination.
  static int32_t Steps(CUnit* army, CProvince* destination) {
    // A destination without a route gives 0, so 0 never stands for a usable distance.
    CLandPathSearch search;
    return search.FindPath(army, army->GetLocation(), destination) ? int32_t(search.Count()) : 0;
  }
  // A land province the army reaches over that many provinces, of the given owner's faith or not.
  CProvince* DestinationAt(CUnit* army, int32_t steps, bool otherFaith) {
    // Ids are tried in rising order and the first match is taken, so the same province is found on
    // each run.
    for (int32_t id = 1; id <= MaxProvinceId; ++id) {
      CProvince* province = GetProvince(id);
      // The faith is compared between rulers, so a province without an owner, or whose owner has
      // no ruler, cannot be judged and is passed over.
      if (!province || !province->GetOwner() || !province->GetOwner()->GetRuler()) continue;
      const bool differs = Ruler()->IsOfOtherFaith(*province->GetOwner()->GetRuler());
      // The faith is compared first, so the costly path search runs only for provinces that could
      // still match.
      if (differs == otherFaith && Steps(army, province) == steps) return province;
    }
    return nullptr;
  }

  CUnit* host = nullptr;
};

TEST_F(ConfirmDialogs, AQuestionOfThreeLinesMakesABoxCentredOnTheScreen) {
  CountingDialog dialog(mi, "one\ntwo\nthree");
  dialog.Build();
  // The computed height need not be a multiple of 16: 162 rows hold ten whole tiles, which is why
  // the window itself is 160 high.
  EXPECT_EQ(dialog.GetBoxHeight(), 162);
  ASSERT_NE(dialog.GetBox(), nullptr);
  EXPECT_EQ(dialog.GetBox()->GetHeight(), 160) << "whole 16-pixel tiles";
  EXPECT_EQ(dialog.GetBox()->GetWidth(), 320);
  EXPECT_EQ(dialog.GetX(), 1024 / 2 - 160);
  // The place follows from the computed 162 and not the drawn 160: (768 - 162) / 2 = 303. The
  // buttons below are measured from 162 as well.
  EXPECT_EQ(dialog.GetY(), 303);
  CTextButton& ok = *dialog.GetOkButton();
  CTextButton& cancel = *dialog.GetCancelButton();
  EXPECT_EQ(ok.GetY(), 303 + 162 - 30);
  // The buttons are centred on the quarters of the 320-pixel box: Cancel at 80 and OK at 240 from
  // its left edge.
  EXPECT_EQ(ok.GetX() + ok.GetWidth() / 2, dialog.GetX() + 240);
  EXPECT_EQ(cancel.GetX() + cancel.GetWidth() / 2, dialog.GetX() + 80);
  EXPECT_EQ(dialog.GetBox()->GetX(), dialog.GetX());
}

TEST_F(ConfirmDialogs, ReturnConfirmsEscapeCancelsAndOtherInputIsLeft) {
  struct Case {
    uint32_t key;
    int answer;
    int executed;
  };
  // Answer 1 means the dialog is finished, with or without its order; 0 leaves both the dialog and
  // the event to others.
  for (const Case& c : {Case{13, 1, 1}, Case{14, 1, 0}, Case{'x', 0, 0}}) {
    CountingDialog dialog(mi, "Really?");
    dialog.Build();
    EXPECT_EQ(dialog.HandleEvent(*Key(c.key)), c.answer) << c.key;
    EXPECT_EQ(dialog.executed, c.executed) << c.key;
  }
  // A click on OK works as Return does.
  CountingDialog dialog(mi, "Really?");
  dialog.Build();
  CTextButton& ok = *dialog.GetOkButton();
  const int32_t x = ok.GetX() + ok.GetWidth() / 2, y = ok.GetY() + ok.GetHeight() / 2;
  // The pointer's place is kept in the shared input state as well as in the event, so both are
  // given the middle of the button.
  InputState().currentPosition = {x, y};
  // The press has to come before the release; it is the release that answers 1 and runs the order.
  dialog.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  EXPECT_EQ(dialog.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y)), 1);
  EXPECT_EQ(dialog.executed, 1);
}

TEST_F(ConfirmDialogs, TheMainInterfaceOffersEveryEventToTheOpenDialogAndDropsItOnItsAnswer) {
  host->AddDivision(MilitiaDivision(Countries[FRAN], 300));
  // The regiment is remembered by id and not by pointer, because the second half of the test looks
  // it up after it has been deleted.
  const CObjectId regiment = host->GetDivisions().GetHeadNode()->element->GetId();
  mi->SetChosenRegiment(regiment);
  // Escape: the regiment stays.
  mi->ConfirmDisband(1);
  // The cast of a null pointer is null too, so one check covers both that a dialog is open and
  // that it is the right kind.
  ASSERT_NE(dynamic_cast<CDisbandConfirmDialog*>(mi->openConfirmation.get()), nullptr);
  mi->HandleEvent(*Key(14));
  EXPECT_EQ(mi->openConfirmation, nullptr);
  EXPECT_NE(FindDynamicObject(regiment), nullptr);
  EXPECT_TRUE(GoldSent().empty());
  // Return: the regiment is disbanded.
  mi->ConfirmDisband(1);
  mi->HandleEvent(*Key(13));
  EXPECT_EQ(mi->openConfirmation, nullptr);
  EXPECT_EQ(FindDynamicObject(regiment), nullptr);
  // The army had one division, was given a second and lost one of them.
  EXPECT_EQ(host->GetDivisionCount(), 1);
}

TEST_F(ConfirmDialogs, CancellingAConstructionSendsTheCancelCommandForTheProvince) {
  CProvince& paris = *GetProvince(101);
  CConstructionCancelDialog dialog(mi, paris);
  EXPECT_EQ(dialog.GetQuestionText().find('%'), std::string::npos) << dialog.GetQuestionText();
  dialog.Build();
  dialog.HandleEvent(*Key(13));
  int32_t cancels = 0;
  // ForEach looks at the queue without emptying it; each matching event adds 1.
  GetScheduler().ForEach([&](CQZEvent& event) { cancels += event.GetType() == _CQZEVT_CANCEL_BUILDING_PROVINCE_IMPROVEMENT_; });
  EXPECT_EQ(cancels, 1);
}

TEST_F(ConfirmDialogs, TheTransportPriceByMenWayFaithAndCrusade) {
  CUnit* big = NewArmy(101, 500);
  CUnit* small = NewArmy(101, 100);
  ASSERT_TRUE(big && small);
  CProvince* four = DestinationAt(big, 4, false);
  CProvince* three = DestinationAt(big, 3, false);
  // Province 744 only supplies the distance. The province used is the first one of another faith
  // at that distance, which may be a different one.
  CProvince* heathen = DestinationAt(big, Steps(big, GetProvince(744)), true);
  ASSERT_TRUE(four && three && heathen);
  const int32_t heathenSteps = Steps(big, heathen);
  const CProvince* elsewhere = GetProvince(101);
  // One case below sets the crusade's target to 101, which must lie in another region than the
  // destination for the fivefold price to be expected.
  ASSERT_NE(elsewhere->GetRegion(), heathen->GetRegion());
  struct Case {
    CUnit* army;
    CProvince* destination;
    bool crusade;
    int32_t target;
    float price;
  };
  // The price is a rate for the men (2 for 500, 1 for 100) times the provinces walked, so 8 and 3
  // in the first two cases. Another faith multiplies it by 5, unless a crusade is active or the
  // destination is its target.
  const Case cases[] = {
      {big, four, false, 0, 2.0f * 4},
      {small, three, false, 0, 1.0f * 3},
      {big, heathen, false, 0, 2.0f * float(heathenSteps) * 5},
      {big, heathen, false, 101, 2.0f * float(heathenSteps) * 5},
      {big, heathen, true, 0, 2.0f * float(heathenSteps)},
      {big, heathen, false, int32_t(heathen->GetId()), 2.0f * float(heathenSteps)},
  };
  for (const Case& c : cases) {
    CountryHooks().crusadeActive = [&] { return c.crusade; };
    CountryHooks().crusadeTarget = [&] { return c.target; };
    CUnitList units;
    units.AddTail(c.army);
    EXPECT_FLOAT_EQ(CNavalTransportDialog::Price(mi, units, *c.destination), c.price)
        << c.destination->GetId() << " crusade " << c.crusade << " target " << c.target;
  }
  // The hooks refer to the loop's case, which no longer exists here, so they must not outlive the
  // loop.
  CountryHooks().crusadeActive = nullptr;
  CountryHooks().crusadeTarget = nullptr;
}

TEST_F(ConfirmDialogs, ATransportOrdersTheArmiesStillThereAndTheRulerPaysEvenForNone) {
  CUnit* army = NewArmy(101, 500);
  CProvince* destination = GetProvince(104);
  CUnitList units;
  units.AddTail(army);
  units.AddTail(host);
  CNavalTransportDialog dialog(mi, units, *destination, 1);
  // The price is settled while both armies exist, and the same sum is expected although one of
  // them is gone by the time OK is given.
  const float price = dialog.GetPrice();
  EXPECT_GT(price, 0.0f);
  EXPECT_NE(dialog.GetQuestionText().find(destination->GetName()), std::string::npos);
  dialog.Build();
  // One army is gone before OK.
  Countries[FRAN]->GetUnits().RemoveAndDelete(army);
  dialog.HandleEvent(*Key(13));
  EXPECT_TRUE(host->IsMoving());
  EXPECT_EQ(host->GetDestination(), 104u);
  EXPECT_FALSE(host->IsPathShown()) << "the marks of the order's list are cleared";
  // A payment is a negative amount on the ruler's id, and comparing the whole list also shows that
  // it is sent once.
  EXPECT_EQ(GoldSent(), (std::vector<std::pair<float, CObjectId>>{{-price, Ruler()->GetId()}}));
  // Both gone: nothing marches, the price is paid all the same.
  CUnitList gone;
  gone.AddTail(host);
  CNavalTransportDialog none(mi, gone, *destination, 1);
  none.Build();
  // The fixture's host pointer is dead from here on, so nothing below may use it.
  Countries[FRAN]->GetUnits().RemoveAndDelete(host);
  none.HandleEvent(*Key(13));
  EXPECT_EQ(GoldSent(), (std::vector<std::pair<float, CObjectId>>{{-none.GetPrice(), Ruler()->GetId()}}));
}

TEST_F(ConfirmDialogs, ARulerlessOwnerPaysNothing) {
  CUnitList units;
  units.AddTail(host);
  CCountry& rulerless = *Countries[FLAN];
  // The payment is addressed to the ruler's id; with no ruler there is nobody to charge, and no
  // gold event may be queued.
  rulerless.SetRulerRecord(nullptr);
  CNavalTransportDialog dialog(&rulerless, units, *GetProvince(104), 1);
  dialog.Build();
  dialog.HandleEvent(*Key(13));
  EXPECT_TRUE(GoldSent().empty());
}

}  // namespace

}  // namespace confirm_dialog_test
}  // namespace
