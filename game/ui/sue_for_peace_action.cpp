/*
 * Composes and sends the player's peace offer to the country being viewed. OnSelect sets the
 * slider's limits from both rulers' gold and builds one row per settleable term; clicks then move
 * the rows and the slider, and BuildTerms turns their present state into the terms that Draw
 * values and Perform proposes. CanPerform decides on each event whether the send button is
 * enabled. The parties are looked up anew in each method, while the rows keep the levels and ids
 * they were made with, so OnSelect must run again for another viewed country.
 */
#include "ui/sue_for_peace_action.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "character/character.h"
#include "character/claim.h"
#include "character/coat_of_arms.h"
#include "character/title.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "gfx/cached_image.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/hslider.h"
#include "gfx/text_button.h"
#include "military/peace_terms.h"
#include "military/percent_bar.h"
#include "military/war.h"
#include "ui/claim_items.h"
#include "ui/main_interface.h"

namespace {

// A null country or one without a tier counts as level 0, so the comparisons between the two sides
// need no null checks.
int32_t LevelOf(const CCountry* country) {
  const CTitleTier* tier = country ? country->GetTier() : nullptr;
  return tier ? tier->GetLevel() : 0;
}

// The player's country and the viewed one, with their rulers; any may be null.
struct CPeaceParties {
  CMainInterface* own = nullptr;
  CCountry* viewed = nullptr;
  CCharacter* ruler = nullptr;
  CCharacter* viewedRuler = nullptr;

  // Each pointer depends on the one before it, so without a main interface all four stay null. The
  // struct is made afresh as a local in each method and not stored, so a change of viewed country
  // or ruler shows at the next call.
  CPeaceParties() {
    own = GetMainInterface();
    viewed = own ? own->GetViewedCountry() : nullptr;
    ruler = own ? own->GetRuler() : nullptr;
    viewedRuler = viewed ? viewed->GetRuler() : nullptr;
  }
  // A non-null war implies that both own and viewed are set; Perform relies on this.
  CWar* War() const { return own && viewed ? own->FindWarWith(viewed->GetCountryId()) : nullptr; }
};

// Returns null for a null country, which Draw takes as no arms to show. A country without a ruler
// gets culture and religion 0.
std::unique_ptr<CCoatOfArmsWidget> ArmsOf(const CCountry* country) {
  if (!country) return nullptr;
  const CCharacter* ruler = country->GetRuler();
  auto arms = std::make_unique<CCoatOfArmsWidget>(country->GetCountryId(), ruler ? ruler->GetCulture() : 0u,
                                                  ruler ? ruler->GetReligion() : 0u);
  arms->SetZoomShift(2);
  if (CCachedImage* image = arms->GetImage()) image->SetHasColourKeyPixels(true);
  return arms;
}

// The scroll list is a temporary used for its line wrapping: it breaks the text to 148 pixels, is
// drawn once and goes at the end of the call.
void DrawWrapped(const std::string& text, int32_t x, int32_t y, int32_t layer) {
  CScrollList box(148, 50, false, 0);
  box.colour = White();
  box.SetPosition(x, y);
  box.AddText(text.c_str());
  box.Draw(layer);
}

}  // namespace

// --- A term ---

CPeaceTermRow::CPeaceTermRow(const CObjectId& claim, bool ours, int32_t ownLevel, int32_t viewedLevel,
                             const CObjectId& playerRuler, uint32_t playerCountry)
    : claim(claim),
      ours(ours),
      ownLevel_(ownLevel),
      viewedLevel_(viewedLevel),
      playerRuler_(playerRuler),
      playerCountry_(playerCountry) {
  colour = White();
  // The pictures are loaded in the order of the State values, so a state serves directly as the
  // index in Draw. Reordering either one needs the other changed too.
  for (int32_t i = 0; i < 3; ++i) pictures_[i] = std::make_unique<CGraphicElement>(Pictures[i]);
}

CPeaceTermRow::~CPeaceTermRow() = default;

// Steps the state once per click. Lost goes back to Drawn for both kinds of row, so the code below
// deals with Drawn and Won alone.
void CPeaceTermRow::Cycle() {
  if (state == Lost) {
    state = Drawn;
    return;
  }
  if (IsVassalage()) {
    // The levels decide which way the row can move. With own level 2 against 3 it goes Drawn,
    // Lost, Drawn; with 3 against 2 it goes Drawn, Won, Drawn; with equal levels it stays at
    // Drawn.
    if (state == Drawn) {
      state = ownLevel_ < viewedLevel_ ? Lost : ownLevel_ == viewedLevel_ ? Drawn : Won;
    } else {
      state = ownLevel_ < viewedLevel_ ? Lost : Drawn;
    }
    return;
  }
  if (state == Drawn) {
    state = Won;
    return;
  }
  // The state is Won here. The claim is looked up by id because it may have gone since the row was
  // made; then record is null and the row falls back to Drawn.
  const CClaim* record = CClaim::FromObjectId(claim);
  const CTitle* title = record ? record->GetTitle() : nullptr;
  const CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
  // The player's ruler counts as concerned both as the claimant and as the present holder of the
  // title. Rows about other people's claims, such as a vassal's, skip Lost and return to Drawn.
  const bool rulersOwn =
      record && (record->GetClaimantId() == playerRuler_ || (holder && holder->GetId() == playerRuler_));
  state = rulersOwn ? Lost : Drawn;
}

std::string CPeaceTermRow::GetText() const {
  if (IsVassalage()) {
    static constexpr const char* Keys[3] = {"IW_PEACE_SUBMIT_AS_VASSAL", "IW_PEACE_MAYBE_VASSAL",
                                            "IW_PEACE_ENFORCE_VASSAL"};
    // The state is a public unsigned field, so it is capped at 2 to stay inside the three keys.
    return Text(Keys[std::min(state, 2u)]);
  }
  const CClaim* record = CClaim::FromObjectId(claim);
  const CTitle* title = record ? record->GetTitle() : nullptr;
  if (!title) return {};
  const CCharacter* holder = title->GetCurrentHolder();
  const CCharacter* claimant = record->GetClaimant();
  // The pattern arguments: a is the title as styled for its holder, b the same title as styled for
  // the claimant, c the claimant's name and d the holder's name. A missing person leaves c or d
  // empty.
  const std::string a = title->FormatHolderTitle(holder), b = title->FormatHolderTitle(claimant);
  const std::string c = claimant ? claimant->FormatDisplayName() : std::string();
  const std::string d = holder ? holder->GetName() : "";
  const CCountry* holderCountry = holder ? holder->GetCountry() : nullptr;
  // The wording follows who holds the title now, not the ours flag. A title without a holder, or
  // whose holder has no country, takes the wording for their titles.
  if (holderCountry && holderCountry->GetCountryId() == playerCountry_) {
    if (state == Lost) return FormatPattern(Text("IW_PEACE_LOSE_OUR_TITLE"), {a, c});
    if (state == Drawn) return FormatPattern(Text("IW_PEACE_DRAW_OUR_TITLE"), {d, a});
    return FormatPattern(Text("IW_PEACE_WIN_OUR_TITLE"), {c, d, a});
  }
  if (state == Lost) return FormatPattern(Text("IW_PEACE_LOSE_THEIR_TITLE"), {d, a});
  if (state == Drawn) return FormatPattern(Text("IW_PEACE_DRAW_THEIR_TITLE"), {});
  return FormatPattern(Text("IW_PEACE_WIN_THEIR_TITLE"), {c, b});
}

int32_t CPeaceTermRow::Draw(int32_t layer) {
  const bool vassalage = IsVassalage();
  // A claim that has gone leaves a blank row: nothing is drawn, but GetHeight still reports the
  // full height, so the rows below do not move up.
  if (!vassalage && !CClaim::FromObjectId(claim)) return 0;
  CGraphicElement& picture = *pictures_[std::min(state, 2u)];
  picture.SetPosition(x, y);
  picture.Draw(layer);
  if (vassalage) {
    DrawWrapped(GetText(), x + 22, y + 16, layer);
    return 0;
  }
  // The text starts further right than in the vassalage row to leave room for the claim's emblem
  // at the left.
  DrawWrapped(GetText(), x + 54, y + 4, layer);
  CClaimEmblem emblem(claim);
  emblem.SetTarget(CDisplayManager::GetFrameImage());
  emblem.SetPosition(x + 4, y + 4);
  emblem.Draw(layer);
  return 0;
}

// --- The list of terms ---

CPeaceTermList::CPeaceTermList() : CScrollList(ListWidth, VisibleHeight, false, 0) {}

// Each call steps the row, so selecting the same row again moves it on once more. A null row or
// one of another type is selected without any cycling.
void CPeaceTermList::SetSelected(CTextWidget* row) {
  selected = row;
  if (auto* term = dynamic_cast<CPeaceTermRow*>(row)) term->Cycle();
}

// --- The action ---

CSueForPeaceAction::CSueForPeaceAction()
    : CCharacterAction(Text("IW_SUE_FOR_PEACE"), Icon, Plate),
      overlay_(std::make_unique<CGraphicElement>(Overlay)),
      slider_(std::make_unique<CHSlider>(0.0f, TributeRange, NoTribute, 1.0f, "gfx\\interface\\hslider_dec.bmp",
                                         "gfx\\interface\\hslider_inc.bmp", "gfx\\interface\\hslider_handle.bmp",
                                         "gfx\\interface\\hslider_bar.bmp")),
      button_(std::make_unique<CTextButton>(Text("SEND_PEACE_BUTTON"), CFontRegistry::GetFont(Font), 0)) {
  if (CCachedImage* image = overlay_->GetImage()) image->SetHasColourKeyPixels(true);
}

CSueForPeaceAction::~CSueForPeaceAction() = default;

void CSueForPeaceAction::OnSelect() {
  const CPeaceParties parties;
  // A ruler in debt counts as having no gold, which keeps the limits below from crossing the
  // middle of the slider.
  const float own = parties.ruler ? std::max(0.0f, parties.ruler->GetScore().GetGold()) : 0.0f;
  const float other = parties.viewedRuler ? std::max(0.0f, parties.viewedRuler->GetScore().GetGold()) : 0.0f;
  // The limits are fractions of the slider's 0 to 1000 range, hence the 0.001, which must follow
  // TributeRange. With 200 gold on the player's side and 300 on the other, lower is (500 - 200) *
  // 0.001 = 0.3 and upper (300 + 500) * 0.001 = 0.8, so the tribute runs from -200 to 300. A purse
  // above 500 gives no more room than 500 does.
  slider_->lower = std::max(0.0f, (NoTribute - own) * 0.001f);
  slider_->upper = std::min(1.0f, (other + NoTribute) * 0.001f);
  slider_->SetValue(NoTribute);

  // The old rows and their states are dropped, and new rows start at Drawn. Until the first
  // OnSelect there is no list, which is why the other methods test terms_.
  terms_ = std::make_unique<CPeaceTermList>();
  if (parties.own && parties.viewed) {
    const uint32_t viewedId = parties.viewed->GetCountryId(), ownId = parties.own->GetCountryId();
    const int32_t ownLevel = LevelOf(parties.own), viewedLevel = LevelOf(parties.viewed);
    const CCountry* top = parties.own->GetTopLiege();
    const CObjectId rulerId = parties.ruler ? parties.ruler->GetId() : CObjectId();
    auto add = [&](const CObjectId& claim) {
      const CClaim* record = CClaim::FromObjectId(claim);
      const CCharacter* claimant = record ? record->GetClaimant() : nullptr;
      // Without a claimant or a top liege the claim counts as the other side's.
      const bool ours = claimant && top && claimant->GetRealmCountry() == top;
      terms_->AddTail(new CPeaceTermRow(claim, ours, ownLevel, viewedLevel, rulerId, ownId));
    };
    // The null claim makes the vassalage row. Between equal levels it could not leave Drawn, so it
    // is left out.
    if (ownLevel != viewedLevel) add(CObjectId());
    std::vector<uint32_t> remembered;
    // Answers true the first time a title is seen and remembers it, so that a later claim on the
    // same title gets no second row.
    auto fresh = [&remembered](uint32_t title) {
      if (std::find(remembered.begin(), remembered.end(), title) != remembered.end()) return false;
      remembered.push_back(title);
      return true;
    };
    auto titleOf = [](const CObjectId& claim) {
      const CClaim* record = CClaim::FromObjectId(claim);
      return record ? record->GetTitleId() : 0u;
    };
    // The player's own claims all get a row, even two on one title; fresh is called just to
    // remember the titles. If the player claims title 12, a vassal's or courtier's claim on title
    // 12 is then passed over.
    for (const CObjectId& claim : parties.own->GetClaimIdsOn(viewedId)) {
      fresh(titleOf(claim));
      add(claim);
    }
    for (auto it = parties.own->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CCountry* vassal = it.GetElement() < CountryTagCount ? Countries[it.GetElement()] : nullptr;
      // A vassal's claims count only if he is himself at war with the viewed country.
      if (!vassal || !vassal->atWarWith[viewedId]) continue;
      for (const CObjectId& claim : vassal->GetClaimIdsOn(viewedId))
        if (fresh(titleOf(claim))) add(claim);
    }
    for (auto court = parties.own->GetCourt().Begin(); !court.IsEnd(); court.PostIncrement()) {
      const CCharacter* courtier = court.GetElement();
      if (!courtier) continue;
      for (auto it = courtier->GetClaims().Begin(); !it.IsEnd(); it.PostIncrement()) {
        const CClaim* record = CClaim::FromObjectId(it.GetElement());
        const CTitle* title = record ? record->GetTitle() : nullptr;
        const CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
        // Courtiers' claims are narrowed to county titles whose present holder belongs to the
        // viewed country.
        if (!holder || !title->GetTier() || !title->GetTier()->IsCounty() || holder->GetCountry() != parties.viewed)
          continue;
        if (fresh(title->GetId())) add(it.GetElement());
      }
    }
    // The claims against the player's country come last and skip the title check, since the
    // remembered titles are those claimed from the other side.
    for (const CObjectId& claim : parties.viewed->GetClaimIdsOn(ownId)) add(claim);
  }
  terms_->ScrollToTop();
  ownArms_ = ArmsOf(parties.own);
  viewedArms_ = ArmsOf(parties.viewed);
}

bool CSueForPeaceAction::IsAvailable() {
  const CPeaceParties parties;
  // A request still pending to the viewed country blocks a second one, here and in CanPerform.
  if (!parties.own || !parties.viewed || parties.own->HasPendingRequest(parties.viewed)) return false;
  return parties.own->atWarWith[parties.viewed->GetCountryId()] && parties.own->IsAtWarWith(*parties.viewed);
}

// Reads the vassalage row and the claim rows in one pass, then refuses combinations that cannot
// stand together. Without a list the vassalage counts as drawn and no claim as pressed, so a bare
// tribute can be sent.
bool CSueForPeaceAction::CanPerform() {
  const CPeaceParties parties;
  if (!parties.own || !parties.viewed || parties.own->HasPendingRequest(parties.viewed)) return false;
  const int32_t ownLevel = LevelOf(parties.own), viewedLevel = LevelOf(parties.viewed);
  int32_t vassalage = CPeaceTermRow::Drawn;
  bool pressed = false;
  if (terms_)
    for (auto* node = terms_->GetHeadNode(); node; node = node->next) {
      const auto* row = dynamic_cast<const CPeaceTermRow*>(node->element);
      if (!row) continue;
      // pressed means that some claimant would get his title: a claim of ours that is won or one
      // of theirs that is lost. The opposite outcomes merely give a claim up and may go along with
      // vassalage.
      if (row->IsVassalage())
        vassalage = int32_t(row->state);
      else if ((row->ours && row->state == CPeaceTermRow::Won) || (!row->ours && row->state == CPeaceTermRow::Lost))
        pressed = true;
    }
  // A vassal yields no titles on top of his homage, and takes none either.
  if (vassalage != CPeaceTermRow::Drawn && pressed) return false;
  // The levels are read anew here, while the row keeps those from OnSelect. If the ranks have
  // evened out since, a vassalage chosen earlier is refused.
  if (vassalage == CPeaceTermRow::Won && ownLevel <= viewedLevel) return false;
  if (vassalage == CPeaceTermRow::Lost && viewedLevel <= ownLevel) return false;
  return parties.own->atWarWith[parties.viewed->GetCountryId()] != 0;
}

// The player's ruler is the first party and the viewed ruler the second. Drawn rows add nothing,
// so an untouched list yields just the tribute.
CPeaceTerms CSueForPeaceAction::BuildTerms() const {
  const CPeaceParties parties;
  CPeaceTerms terms(parties.War(), parties.ruler, parties.viewedRuler);
  if (terms_)
    for (auto* node = terms_->GetHeadNode(); node; node = node->next) {
      const auto* row = dynamic_cast<const CPeaceTermRow*>(node->element);
      if (!row || row->state == CPeaceTermRow::Drawn) continue;
      const bool win = row->state == CPeaceTermRow::Won;
      if (row->IsVassalage()) {
        // 1 makes the viewed country the vassal, -1 the player's.
        terms.SetVassalSign(win ? 1 : -1);
        continue;
      }
      // A term whose claim has gone adds nothing.
      if (!CClaim::FromObjectId(row->claim)) continue;
      // The side that owns the claim either presses it or gives it up. A won row of ours is
      // pressed by the first party and a lost one yielded by him; a won row of theirs is yielded
      // by the second party and a lost one pressed by him.
      if (row->ours)
        win ? terms.AddClaimPressedByFirst(row->claim) : terms.AddClaimYieldedByFirst(row->claim);
      else
        win ? terms.AddClaimYieldedBySecond(row->claim) : terms.AddClaimPressedBySecond(row->claim);
    }
  terms.SetScore(CScoreTriple(GetTribute(), 0.0f, 0.0f));
  return terms;
}

void CSueForPeaceAction::Perform() {
  const CPeaceParties parties;
  if (!parties.War()) return;
  // The terms are built again from the rows and slider as they stand at the click.
  parties.own->ProposePeace(BuildTerms());
}

// A slider at 650 gives 150 received, one at 350 gives -150, which is paid.
float CSueForPeaceAction::GetTribute() const { return slider_->value - NoTribute; }

std::string CSueForPeaceAction::TributeText() const {
  const float t = GetTribute();
  // The slider holds a float, so a narrow band around zero counts as no tribute instead of an
  // exact comparison. Outside it the fraction is cut off: 150.7 is shown as 150.
  if (t > -0.1f && t < 0.1f) return Text("IW_PEACE_NO_TRIBUTE");
  if (t >= 0.1f) return FormatPattern(Text("IW_PEACE_RECEIVE_TRIBUTE"), {int32_t(t)});
  return FormatPattern(Text("IW_PEACE_GIVE_TRIBUTE"), {int32_t(-t)});
}

float CSueForPeaceAction::GetOwnScore() const {
  const CPeaceParties parties;
  const CWar* war = parties.War();
  if (!war) return 0.0f;
  const float score = war->GetScore();
  // The war keeps its score from the attacker's side, so it is negated when the player's ruler is
  // not the attacker: 40 becomes -40.
  return war->GetAttacker() == parties.ruler ? score : -score;
}

// The position is ignored, since the text depends on the action's state and not on the spot
// pointed at.
std::string CSueForPeaceAction::RowRolloverText(int32_t, int32_t) {
  if (IsAvailable()) return Text("PEACE_EXPLANATION");
  const CPeaceParties parties;
  if (parties.ruler && parties.ruler->GetReligion() <= 1 && parties.ruler->GetScore().GetPiety() < PietyNeeded)
    return FormatPattern(Text("IW_WE_NEED_PIETY"), {int32_t(PietyNeeded)}) + "\n";
  return {};
}

int CSueForPeaceAction::HandleEvent(CQZEvent& event) {
  // The button is set again before each event, because the previous one may have changed a row or
  // the parties.
  button_->Enable();
  if (!CanPerform()) button_->Disable();
  const int answer = button_->HandleEvent(event);
  // The click is tested before the answer is returned; a nonzero answer to the click would
  // otherwise leave here without sending the offer.
  if (button_->clicked) {
    Perform();
    return 1;
  }
  if (answer) return answer;
  // The first control with a nonzero answer ends the event, and the base class gets what none of
  // them took.
  if (const int slid = slider_->HandleEvent(event)) return slid;
  if (terms_)
    if (const int termed = terms_->HandleEvent(event)) return termed;
  return CCharacterAction::HandleEvent(event);
}

int32_t CSueForPeaceAction::Draw(const CPoint& at, int32_t layer) {
  CCharacterAction::Draw(at, layer);
  const CPeaceParties parties;
  // Without a war only the base class's part is shown.
  if (!parties.War()) return 0;
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  CFont* font = CFontRegistry::GetFont(Font);
  CFont* big = CFontRegistry::GetFont(BigFont);
  const int32_t x = at.x, y = at.y;
  const float score = GetOwnScore();

  CPercentBar gauge(52, 52, 2);
  // An even war fills half the gauge. A score of 40 gives 50 + 10 = 60, and -100 gives 25; scores
  // from -200 to 200 stay within 0 to 100.
  gauge.DrawColoured(int32_t(50.0f + score * 0.25f), 0);
  gauge.SetPosition(x + 48, y + 96);
  // The qualified call runs the sprite's own drawing and bypasses any override in the bar.
  gauge.CSprite::Draw(layer);
  overlay_->SetPosition(x + 48, y + 96);
  overlay_->Draw(layer);
  if (ownArms_) {
    ownArms_->SetPosition(x + 40, y + 88);
    ownArms_->Draw(layer);
  }
  if (viewedArms_) {
    viewedArms_->SetPosition(x + 76, y + 124);
    viewedArms_->Draw(layer);
  }

  // The offer is built and valued on each draw, so the figure follows the rows and the slider at
  // once.
  const float worth = BuildTerms().Evaluate();
  font->DrawTextCentred(Text("IW_PEACE_VALUE"), x + 190, y + 75, frame, 0);
  // Converting a float that is not finite or does not fit an int32_t is undefined, so such a worth
  // is shown as 0 or held within a thousand million either way.
  big->DrawTextCentred(FormatPattern("%d", {std::isfinite(worth) ? int32_t(std::clamp(worth, -1e9f, 1e9f)) : 0}).c_str(), x + 190, y + 87,
                       frame, 0);
  font->DrawTextCentred(Text("IW_WARSCORE"), x + 72, y + 160, frame, 0);
  big->DrawTextCentred(FormatPattern("%d", {int32_t(score)}).c_str(), x + 72, y + 172, frame, 0);

  if (terms_) {
    terms_->SetPosition(x + 16, y + 330);
    terms_->Draw(layer);
  }
  slider_->SetPosition(x + 40, y + 528);
  slider_->Draw(layer);
  font->DrawTextCentred(TributeText().c_str(), x + 112, y + 508, frame, White());
  // The button has a fixed place and does not move with at, unlike the parts above. A width of 100
  // would put its left edge at 124 - 50 = 74.
  button_->SetPosition(ButtonCentreX - button_->GetWidth() / 2, ButtonTop);
  button_->Draw(layer);
  return 0;
}

void FillSueForPeaceSlots() {
  // The maker builds a new action at each call, so no terms carry over from one instance to
  // another.
  ActionMakerOf(ActionKind::SueForPeace) = [] { return std::make_unique<CSueForPeaceAction>(); };
}
