// The crusade and the papacy: their weights, awards and choices, their events and their saved blocks.

#include "country/crusade.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "app/game_hooks.h"
#include "character/block_reading.h"
#include "character/character.h"
#include "character/character_hooks.h"
#include "character/character_walk.h"
#include "character/law.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "core/keyword_ids.h"
#include "core/list.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/score_income.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/text_helpers.h"
#include "country/character_world.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "country/payload_fields.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "map/modifier.h"
#include "map/province.h"
#include "map/province_table.h"
#include "military/battle_result.h"
#include "military/military_hooks.h"

namespace {

// Keeps two registered game objects, one for the crusade's target and state and one for the
// papacy's controller, and links them to the rest of the program through hook slots. Other
// subsystems call the slots, which look up the current object at each call and give a fallback
// when there is none. Decisions and awards are posted as events instead of being applied on the
// spot; the two event handlers change the state later, as does reading a save. Character facts go
// through the character world where one is installed, and the papal choices need one to find
// anybody.
constexpr uint32_t LastProvinceId = 1003;
constexpr uint32_t FeudalGovernment = 0;
constexpr uint32_t EcclesiasticalGovernment = 2;
constexpr uint32_t MessageNewPapalController = 99;
constexpr uint32_t MessageCrusadesStarted = 100;
constexpr uint32_t MessageCrusadesLost = 101;
constexpr uint32_t MessageCrusadesWon = 102;

// Sole owners of the two objects: pointers handed out by GetCrusade and GetPapacy dangle once
// these are reset, so callers should ask again instead of keeping them.
std::unique_ptr<CCrusade> g_crusade;
std::unique_ptr<CPapacy> g_papacy;

ICharacterWorld* World() { return CharacterWorld(); }

// Falls back on the character's own record when no character world is installed, so the crusade's
// sums and awards work without one.
uint32_t ReligionOf(const CCharacter& c) { return World() ? World()->GetReligion(c) : c.GetReligion(); }
bool Has(const CCharacter& c, uint32_t trait) { return World() ? World()->HasTrait(c, trait) : c.HasTrait(trait); }

// Does nothing while the message slot is empty; without a local-country slot the message is
// addressed to country 0.
void SendToLocalPlayer(uint32_t type, const char* second = nullptr) {
  const auto& send = CountryHandlerHooks().sendMessage;
  const auto& local = EventHooks().localCountry;
  if (send) send(type, local ? local() : 0, "", second, nullptr, nullptr, 0);
}

// The ruler of the live country of the id, or null.
CCharacter* RulerOf(uint32_t countryId) {
  const CCountry* country = Countries[countryId];
  return country ? country->GetRuler() : nullptr;
}

// Neither excommunicated nor a heretic.
bool InGoodStanding(const CCharacter& c) { return !Has(c, TRAIT_EXCOMMUNICATED) && !Has(c, TRAIT_HERETIC); }

// A man GetPapalSuccessor may take from a court: no ruler, male, alive, adult, catholic, unmarried, in
// good standing.
bool FitForTheSee(const CCharacter& c) {
  // The null check on the world comes first and makes the whole test false without one;
  // FitFromControllersCourt relies on that. Marriage is judged by the stored spouse handle alone,
  // without looking the spouse up.
  ICharacterWorld* w = World();
  return w && !w->IsRuler(c) && !w->IsFemale(c) && w->IsAlive(c) && w->IsAdult(c) &&
         w->GetReligion(c) == RELIGION_CATHOLIC && c.GetSpouseId().IsNull() && InGoodStanding(c);
}

// ... and, at the controller's court, a plain courtier who commands no unit.
bool FitFromControllersCourt(const CCharacter& c) {
  // World() is used unchecked here because a true FitForTheSee already proves it is not null; keep
  // that test first.
  return FitForTheSee(c) && World()->GetCourtPosition(c) == Court::Courtier && !World()->IsCommanding(c);
}

// Needs a character world: GetPapalSuccessor checks for one before scoring. Diplomacy 5, intrigue
// 6, piety 10 and military weight 0 give 10 + 30 + 10 = 50.
float SuccessorScore(const CCharacter& c) {
  ICharacterWorld* w = World();
  const CCourtAttributes a = w->GetAttributes(c);
  float score = 2.0f * float(a.diplomacy) + 5.0f * float(a.intrigue) + w->GetScore(c).GetPiety() + w->GetMilitaryWeight(c);
  if (w->GetCourtPosition(c) == Court::Chaplain) score *= 0.8f;
  // Applied after the chaplain's cut, so both can count: a score of 50 becomes 40 for a chaplain
  // and 400 for a chaplain with priest training.
  if (c.HasPriestTraining()) score *= 10.0f;
  return score;
}

// A list of handles in the order they were first added, with a set of them to tell one added before:
// a full-size world has a thousand chaplains.
class CHandlesOnce {
public:
  // A null pope excludes nobody, since no character has a null address.
  void Add(const CCharacter& c, const CCharacter* pope) {
    if (&c == pope) return;
    const CObjectId& id = c.GetId();
    // Kind and id are packed into one 64-bit key, the kind in the upper half, so equal ids of
    // different kinds stay apart. The widening comes before the shift, which would otherwise push
    // a 32-bit kind out of its own type. insert reports whether the key was new, and only then
    // does the list grow.
    if (added_.insert(uint64_t(id.kind) << 32 | id.id).second) list_.push_back(id);
  }
  // Moves the list out but leaves the set filled: a handle already taken would be refused if added
  // again, so call this last.
  std::vector<CObjectId> Take() { return std::move(list_); }

private:
  std::vector<CObjectId> list_;
  std::unordered_set<uint64_t> added_;
};

// The statements of a block whose keys the item reader takes; an unknown key is reported under the
// block's name and answers -2, leaving the rest of the block to the caller.
template <class ReadValue>
int ReadBlock(CParser& parser, const char* unknownKey, ReadValue readValue) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement != STATEMENT_READ) {
      // An answer of 1 from EndOfBlock means the block goes on; any other ends the read and
      // becomes the result.
      if (const int end = parser.EndOfBlock(statement); end != 1) return end;
      continue;
    }
    const int answer = readValue(parser.lhs.id);
    if (answer == -2) {
      parser.ReportError(unknownKey);
      return -2;
    }
    // Any other non-zero answer from the item reader also stops the block, but without a report
    // from here.
    if (answer != 0) return answer;
  }
}

}  // namespace

// --- The crusade ---

CCrusade::CCrusade() { Register(CrusadeId); }

float CCrusade::GetTargetWeight(uint32_t provinceId) const {
  // Tested before the comparison with the target, because 0 stands for no target: otherwise
  // province 0 would weigh 10 while no crusade has a goal.
  if (target_ == 0) return 0.05f;
  if (provinceId == target_) return 10.0f;
  const CProvince* p = GetProvince(int32_t(provinceId));
  const CProvince* target = GetProvince(int32_t(target_));
  // Both provinces must exist for the tags to be compared; if either is missing the weight falls
  // to 0.25.
  if (p && target && p->GetHomeTag(1) == target->GetHomeTag(1)) return 2.0f;
  return 0.25f;
}

float CCrusade::ReligionWeight(uint32_t religion) {
  switch (religion) {
    case RELIGION_MUSLIM: return 5.0f;
    case RELIGION_JEWISH: return 1.0f;
    case RELIGION_PAGAN: return 3.0f;
    // Catholics and every other faith not named above weigh nothing, which lets SumValue skip
    // their provinces.
    default: return 0.0f;
  }
}

float CCrusade::GetCrusadeValue() const {
  // cacheDay_ starts at INT32_MIN, so until a value is kept each call sums afresh.
  return EventHooks().Today().ToDayNumber() == cacheDay_ ? cachedValue_ : SumValue();
}

void CCrusade::KeepTodaysValue() {
  const int32_t today = EventHooks().Today().ToDayNumber();
  // The first sum of a day stands: a target or owner that changes later that day does not alter it
  // until the value is kept on another day.
  if (today == cacheDay_) return;
  cachedValue_ = SumValue();
  cacheDay_ = today;
}

float CCrusade::SumValue() const {
  ++computations_;
  float sum = 0.0f;
  // The upper bound is inclusive, so province 1003 is counted. Ids without a province, an owner or
  // a ruler add nothing.
  for (uint32_t id = 0; id <= LastProvinceId; ++id) {
    CProvince* p = GetProvince(int32_t(id));
    const CCountry* owner = p ? p->GetOwner() : nullptr;
    const CCharacter* ruler = owner ? owner->GetRuler() : nullptr;
    if (!ruler) continue;
    const float weight = ReligionWeight(ReligionOf(*ruler));
    // The exact comparison works because ReligionWeight returns a literal zero, and it spares
    // working out an income that would be multiplied away.
    if (weight == 0.0f) continue;
    // A target province yielding 2 gold under a muslim ruler adds 2 * 10 * 5 = 100; one with
    // neither the target's id nor its home tag adds 2 * 0.25 * 5 = 2.5.
    sum += p->GetModifier().GetProvinceIncome(*p).GetGold() * GetTargetWeight(id) * weight;
  }
  return sum;
}

void CCrusade::AwardBattle(const CBattleResult& battle, uint8_t attackerSide, const CList<uint32_t>& countries) {
  // Any non-zero side means the attacker. The chosen score is shared by all the listed countries
  // and is not divided among them.
  const float value = attackerSide != 0 ? battle.GetAttackerCrusadeScore() : battle.GetDefenderCrusadeScore();
  for (auto it = countries.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* ruler = RulerOf(it.GetElement());
    if (!ruler || ReligionOf(*ruler) != RELIGION_CATHOLIC) continue;
    // Each crusader's own share: one who took the cross gains five times the battle, the next man no more.
    const float share = Has(*ruler, TRAIT_CRUSADER) ? value * 5.0f : value;
    // With a battle score of 3, a crusader is sent 30 piety and 15 prestige, another catholic
    // ruler 6 and 3. A country listed twice is awarded twice.
    SendEvent(std::make_unique<CCharacterValueEvent>(_CQZEVT_PIETY_, CharacterReceiverId, 2.0f * share, ruler->GetId()));
    SendEvent(std::make_unique<CCharacterValueEvent>(_CQZEVT_PRESTIGE_, CharacterReceiverId, share, ruler->GetId()));
  }
}

std::string CCrusade::GetTooltipText(const CCountry* country) const {
  std::string text;
  // Without a target, or when its province does not exist, the text stays empty and only the
  // rollover line is returned.
  if (const CProvince* target = target_ != 0 ? GetProvince(int32_t(target_)) : nullptr)
    text = FormatPattern(TextDatabase().GetText("CRUSADES_TARGET"), {target->GetName()});
  // Adding a half before the cast rounds a positive value to the nearest whole: 12.6 becomes 13
  // and 12.4 becomes 12. No country counts as 0.
  const int32_t piety = country ? int32_t(country->GetCrusadePiety() + 0.5f) : 0;
  return text + FormatPattern(TextDatabase().GetText("CRUSADES_INSTANT_ROLLOVER"), {piety});
}

std::string CCrusade::GetDelayedRolloverText() { return TextDatabase().GetText("CRUSADES_DELAYED_ROLLOVER"); }

int CCrusade::HandleEvent(CQZEvent& event) {
  switch (event.GetType()) {
    case _CQZEVT_START_CRUSADES_: {
      uint32_t province = 0;
      // A province that is none of the map's drops the event.
      if (!ReadPayloadField(event, 20, province) || province > LastProvinceId) return 0;
      // Saved before the overwrite, because the message that closes a crusade depends on who holds
      // the province it was aimed at.
      const uint32_t previous = target_;
      target_ = province;
      active_ = true;
      ended_ = false;
      if (province != 0) {
        SendToLocalPlayer(MessageCrusadesStarted);
        return 0;
      }
      // Province 0 in a start event calls the crusade off. If there was no target before, nothing
      // ended and no message goes out.
      active_ = false;
      if (previous == 0) return 0;
      const CProvince* old = GetProvince(int32_t(previous));
      const CCountry* holder = old ? old->GetController() : nullptr;
      const CCharacter* ruler = holder ? holder->GetRuler() : nullptr;
      // The outcome is judged by the province's controller, not its owner as in SumValue. Only a
      // ruler of another faith counts as lost; a province without a controller or a ruler counts
      // as won.
      SendToLocalPlayer(ruler && ReligionOf(*ruler) != RELIGION_CATHOLIC ? MessageCrusadesLost : MessageCrusadesWon);
      return 0;
    }
    case _CQZEVT_CRUSADES_LOST_:
    case _CQZEVT_CRUSADES_WON_:
      active_ = false;
      ended_ = true;
      return 0;
    default:
      return 0;
  }
}

// Keys absent from the block leave their fields as they were.
int CCrusade::Read(CParser& parser) {
  return ReadBlock(parser, "unknown lhs in scenario file (crusade)", [&](uint32_t key) {
    if (key != KW_ACTIVE && key != KW_ENDED && key != KW_TARGET) return -2;
    // A nested block where a plain value belongs is passed over and its field left unchanged.
    if (OpensBlock(parser)) return SkipValue(parser);
    if (key == KW_ACTIVE) active_ = parser.rhs.id == KW_YES;
    if (key == KW_ENDED) ended_ = parser.rhs.id == KW_YES;
    if (key == KW_TARGET) {
      const int32_t id = StringToInt(parser.rhs.text);
      // 1003 is kept, while 1004 or -5 becomes 0, no target. HandleEvent applies the same limit,
      // so target_ stays within 0 to 1003.
      target_ = id >= 0 && uint32_t(id) <= LastProvinceId ? uint32_t(id) : 0;
    }
    return 0;
  });
}

// Writes just the three keys Read accepts. The day's kept value is left out, as it can be summed
// again from the map.
CSaveNode* CCrusade::Write() const {
  auto* block = new CSaveBlockNode();
  block->AddChild(new CSavePairNode(KW_ACTIVE, new CSaveBoolNode(active_)));
  block->AddChild(new CSavePairNode(KW_ENDED, new CSaveBoolNode(ended_)));
  block->AddChild(new CSavePairNode(KW_TARGET, new CSaveIntNode(int32_t(target_))));
  return block;
}

// --- The papacy ---

CPapacy::CPapacy() { Register(PapacyId); }

CCountry* CPapacy::GetPapalCountry() { return Countries[PapalCountryId]; }

CCharacter* CPapacy::GetPope() {
  const CCountry* papa = GetPapalCountry();
  return papa ? papa->GetRuler() : nullptr;
}

// Without PAPA nobody controls the papacy. That is answered here rather than by forgetting the handle
// when the pope is asked for: only one side of a network game may ask (a log, the computer's
// reasoning), and the handle is saved.
CCharacter* CPapacy::GetController() const {
  return GetPapalCountry() ? CCharacter::FromObjectId(controller_) : nullptr;
}

bool CPapacy::QualifiesAsController(const CCharacter& c) {
  ICharacterWorld* w = World();
  // Without a character world nobody qualifies, so code that runs after a true answer may use
  // World() unchecked, as ChooseNewPope does.
  if (!w || !w->IsRuler(c) || !w->IsAlive(c) || w->GetReligion(c) != RELIGION_CATHOLIC || c.IsPlaceholder()) return false;
  const CCountry* country = c.GetCountry();
  return country && country->GetFormOfGovernment() == FeudalGovernment && InGoodStanding(c);
}

// What is chosen here is the controller, not the pope. The choice is only posted: controller_
// changes when HandleEvent receives the event.
void CPapacy::ChooseNewPope() {
  // Only one machine of a network game decides; the others must not choose for themselves.
  if (!EventHooks().IsHostOrSinglePlayer()) return;
  const CCharacter* chosen = nullptr;
  if (const CCharacter* pope = GetPope()) {
    CLawSet line;
    line.SetLaw(Law::SemisalicPrimogeniture);
    const CList<CObjectId> heirs = line.GetHeirs(pope->GetId(), 100);
    // Stops at the first heir who qualifies in the order of succession, whatever the piety of
    // those after him.
    for (auto it = heirs.Begin(); !it.IsEnd() && !chosen; it.PostIncrement()) {
      const CCharacter* heir = CCharacter::FromObjectId(it.GetElement());
      if (heir && QualifiesAsController(*heir)) chosen = heir;
    }
  }
  // Reached when there is no pope or none of his heirs qualifies.
  if (!chosen && AllCharacters()) {
    float best = -9999.9f;
    for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement()) {
      const CCharacter* c = it.GetElement();
      if (!c || !QualifiesAsController(*c)) continue;
      const float piety = World()->GetScore(*c).GetPiety();
      // The strict comparison leaves a tie with whoever stands first in the character list.
      if (piety > best) {
        best = piety;
        chosen = c;
      }
    }
  }
  if (chosen)
    SendEvent(std::make_unique<CCharacterIdEvent>(_CQZEVT_SETPAPALCONTROLLER_, CharacterReceiverId, chosen->GetId()));
}

CObjectId CPapacy::GetPapalSuccessor() {
  const CCountry* papa = GetPapalCountry();
  if (!papa || !World()) return NullObjectId;
  std::vector<CCharacter*> candidates;
  for (auto it = papa->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* c = it.GetElement(); c && FitForTheSee(*c)) candidates.push_back(c);
  // PAPA's court was gathered first, and the controller's court follows under the stricter test;
  // the order settles ties below.
  if (const CCharacter* controller = GetController())
    if (const CCountry* home = controller->GetCountry())
      for (auto it = home->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
        if (CCharacter* c = it.GetElement(); c && FitFromControllersCourt(*c)) candidates.push_back(c);
  if (candidates.empty()) return NullObjectId;
  std::vector<std::pair<float, CCharacter*>> ranked;
  for (CCharacter* c : candidates) ranked.emplace_back(SuccessorScore(*c), c);
  // Highest score first. A stable sort keeps equal scores in the order gathered, so a man of
  // PAPA's court beats an equal from the controller's.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  return ranked.front().second->GetId();
}

std::vector<CObjectId> CPapacy::GetPapalCandidates() {
  ICharacterWorld* w = World();
  if (!w) return {};
  CHandlesOnce list;
  const CCharacter* pope = GetPope();
  // Over the list's flat copy, the lines of each record a few places ahead that hold its life, sex,
  // country, office and faith fetched: the walk would otherwise wait on every node and then on every
  // record, and the lines between are not read.
  ForEachCharacterFetchingFields<&CCharacter::courtPosition, &CCharacter::female, &CCharacter::religion>(
      [&](const CCharacter& character) {
    const CCharacter* c = &character;
    // Faith, sex and life apply to this walk only; the pass over PAPA's court below asks no more
    // than that a character is alive.
    if (!w->IsAlive(*c) || w->IsFemale(*c) || w->GetReligion(*c) != RELIGION_CATHOLIC) return;
    const CCountry* country = c->GetCountry();
    const bool churchRuler = country && country->GetRuler() == c && country->GetFormOfGovernment() == EcclesiasticalGovernment;
    if (churchRuler || w->GetCourtPosition(*c) == Court::Chaplain) list.Add(*c, pope);
  });
  if (const CCountry* papa = GetPapalCountry())
    for (auto it = papa->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
      if (const CCharacter* c = it.GetElement(); c && w->IsAlive(*c)) list.Add(*c, pope);
  if (const CCharacter* controller = GetController())
    if (const CCountry* home = controller->GetCountry())
      for (auto it = home->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
        if (const CCharacter* c = it.GetElement(); c && FitFromControllersCourt(*c)) list.Add(*c, pope);
  return list.Take();
}

int CPapacy::HandleEvent(CQZEvent& event) {
  if (event.GetType() != _CQZEVT_SETPAPALCONTROLLER_) return 0;
  CObjectId id;
  if (!ReadPayloadField(event, 20, id)) return 0;
  // Only a character may hold the papacy; any other handle leaves it as it is.
  const CCharacter* controller = CCharacter::FromObjectId(id);
  if (!controller) return 0;
  // A pope's death may choose twice in a day, the heir's turn and the new ruler's: the same man is told once.
  if (id == controller_) return 0;
  // Changed before the message is sent, so a receiver that asks for the controller already finds
  // the new one.
  controller_ = id;
  const auto& send = CountryHandlerHooks().sendMessage;
  const CCountry* country = controller->GetCountry();
  if (send) send(MessageNewPapalController, country ? country->GetCountryId() : 0, "",
                 controller->FormatDisplayName().c_str(), nullptr, nullptr, 0);
  return 0;
}

int CPapacy::Read(CParser& parser) {
  return ReadBlock(parser, "unknown lhs in scenario file (papacy)", [&](uint32_t key) {
    if (key != KW_CONTROL) return -2;
    CObjectId id;
    if (ReadHandleValue(parser, id) != 0) return -1;
    // Only the kind of handle is tested here. Whether it names an existing character is settled
    // later by the choosePope step.
    controller_ = id.kind == ObjectKind::Character ? id : NullObjectId;
    return 0;
  });
}

// Writes the stored handle itself and not GetController's answer, so it survives a save made while
// PAPA is absent.
CSaveNode* CPapacy::Write() const {
  auto* block = new CSaveBlockNode();
  block->AddChild(new CSavePairNode(KW_CONTROL, MakeObjectIdNode(controller_)));
  return block;
}

// --- The running game's objects and the slots they fill ---

CCrusade* GetCrusade() { return g_crusade.get(); }
CPapacy* GetPapacy() { return g_papacy.get(); }

void CreatePapacyAndCrusade() {
  // The old object goes before the new one is made: both constructors register under the same
  // fixed id, and a plain assignment would build the second while the first still lived.
  g_crusade.reset();
  g_crusade = std::make_unique<CCrusade>();
  g_papacy.reset();
  g_papacy = std::make_unique<CPapacy>();
}

void DeletePapacyAndCrusade() {
  g_papacy.reset();
  g_crusade.reset();
}

// The slots capture nothing, so filling them once serves every game that is later made and
// deleted.
void FillCrusadeSlots() {
  CGameHooks& game = GameHooks();
  game.createPapacyAndCrusade = CreatePapacyAndCrusade;
  game.deletePapacyAndCrusade = DeletePapacyAndCrusade;
  // A controller the loaded data names who is nobody is cleared, and a new one chosen.
  game.choosePope = [] {
    CPapacy* papacy = GetPapacy();
    if (!papacy || papacy->GetController()) return;
    // ChooseNewPope does nothing on a machine that does not decide, so there the handle stays null
    // until the controller event arrives.
    papacy->SetControllerId(NullObjectId);
    papacy->ChooseNewPope();
  };

  CEventHooks& events = EventHooks();
  events.crusade = [](CQZEvent& event) { return GetCrusade() ? GetCrusade()->HandleEvent(event) : 0; };
  events.papacy = [](CQZEvent& event) { return GetPapacy() ? GetPapacy()->HandleEvent(event) : 0; };

  CMilitaryHooks& military = MilitaryHooks();
  // The fallback equals the weight GetTargetWeight gives when no target is set.
  military.crusadeTargetWeight = [](uint32_t province) {
    return GetCrusade() ? GetCrusade()->GetTargetWeight(province) : 0.05f;
  };
  military.recordCrusadeBattle = [](const CBattleResult& battle, uint8_t side, const CList<uint32_t>& countries) {
    if (GetCrusade()) GetCrusade()->AwardBattle(battle, side, countries);
  };

  CCountryHooks& country = CountryHooks();
  country.pope = []() -> CCharacter* { return GetPapacy() ? GetPapacy()->GetPope() : nullptr; };
  country.papalController = []() -> CCharacter* { return GetPapacy() ? GetPapacy()->GetController() : nullptr; };
  country.papalCandidates = [] { return GetPapacy() ? GetPapacy()->GetPapalCandidates() : std::vector<CObjectId>(); };
  country.crusadeValue = [] { return GetCrusade() ? GetCrusade()->GetCrusadeValue() : 0.0f; };
  country.crusadeActive = [] { return GetCrusade() && GetCrusade()->IsActive(); };
  country.crusadeTarget = [] { return GetCrusade() ? int32_t(GetCrusade()->GetTarget()) : 0; };

  CCountryHandlerHooks& handlers = CountryHandlerHooks();
  handlers.papalCountry = CPapacy::GetPapalCountry;
  handlers.chooseNewPope = [] {
    if (GetPapacy()) GetPapacy()->ChooseNewPope();
  };

  CCharacterHooks& characters = CharacterHooks();
  characters.papalNominee = []() -> CCharacter* {
    return GetPapacy() ? CCharacter::FromObjectId(GetPapacy()->GetPapalSuccessor()) : nullptr;
  };
  // Copies the slot filled just above, so this line must stay after that assignment.
  characters.chooseNewPope = handlers.chooseNewPope;
}
