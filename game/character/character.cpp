#include "character/character.h"

#include <cstring>
#include <memory>
#include <typeinfo>

#include "character/character_hooks.h"
#include "character/quiet_days.h"
#include "character/realm_epoch.h"
#include "character/trait.h"
#include "character/written_lists.h"
#include "core/text_database.h"
#include "country/character_world.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"

namespace {

std::unique_ptr<CCharacterList> g_characters;
std::unique_ptr<CCharacter> g_anonymousSoldier;

// Payload fields are read only when the event is long enough to hold them.
bool ReadU32(const CQZEvent& event, uint32_t offset, uint32_t& out) {
  if (event.GetSize() < offset + sizeof out) return false;
  std::memcpy(&out, event.GetPayload() + offset, sizeof out);
  return true;
}

bool ReadId(const CQZEvent& event, uint32_t offset, CObjectId& out) {
  if (event.GetSize() < offset + sizeof out) return false;
  std::memcpy(&out, event.GetPayload() + offset, sizeof out);
  return true;
}

}  // namespace

// Made before every other static object, so that their initialisers may fill its slots.
__attribute__((init_priority(101))) CCharacterHooks g_characterHooks;

CCharacter::CCharacter() = default;

CCharacter::~CCharacter() {
  WakeCharacterDay(*this);  // a record made later in his place starts with a visit
  RealmChanged();  // his titles and country leave the liege walks with him
  KinHandlesMoved();
  ListOwnerDeleted();
  delete[] name;
  name = nullptr;
  // His post is emptied only while it still names him: another may hold it since.
  if (CCountry* country = GetCountry(); country && courtPosition >= Court::Chancellor &&
                                        courtPosition <= Court::Chaplain &&
                                        country->GetCourtPosition(courtPosition) == this)
    country->SetCourtPosition(courtPosition, nullptr);
  courtPosition = Court::Courtier;
}

bool CCharacter::Register(const CObjectId& id) {
  // A fresh run-time handle names no marriage yet; a file's handle, or one that already answers a
  // record, may be named by one.
  if (id.kind < ObjectKind::RunTimeBase || ResolveObjectId(id)) KinHandlesMoved();
  WakeCharacterDay(*this);  // his day's stagger follows the handle
  return CIdentifiedObject::Register(id);
}

bool CCharacter::Unregister() {
  KinHandlesMoved();
  WakeCharacterDay(*this);
  return CIdentifiedObject::Unregister();
}

int CCharacter::HandleEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  switch (type) {
    case _CQZEVT_TIMER_DAY_:
      return OnTimerDay(event);
    case _CQZEVT_CHANGE_COURT_POS_: {
      uint32_t position = 0;
      if (ReadU32(event, 28, position)) SetCourtPosition(position);
      return 0;
    }
    case _CQZEVT_CHANGE_COUNTRY_: {
      uint32_t countryId = 0;
      if (!ReadU32(event, 20, countryId)) return 0;
      if (CCountry* country = Countries[countryId]) SetCountry(country);
      return 0;
    }
    case 380:    // make friends
    case 381:    // end the friendship
    case 382:    // make rivals
    case 383: {  // end the rivalry
      // The other character at +28.
      CObjectId id;
      CCharacter* other = ReadId(event, 28, id) ? FromObjectId(id) : nullptr;
      if (!other) return 0;
      if (type == 380) MakeFriend(*other);
      if (type == 381) EndFriendship(*other);
      if (type == 382) MakeRival(*other);
      if (type == 383) EndRivalry(*other);
      return 0;
    }
    case _CQZEVT_IMPREGNATION_:
      return OnImpregnation(event);
    case _CQZEVT_BIRTH_:
      return OnBirth(event);
    case _CQZEVT_DEATH_:
      return OnDeath(event);
    case _CQZEVT_INDEPENDENCE_:
      return OnIndependence();
    case _CQZEVT_INCREASE_STABILITY_:
    case _CQZEVT_PRESTIGE_:
    case _CQZEVT_MARTIAL_:
    case _CQZEVT_DIPLOMACY_:
    case _CQZEVT_INTRIGUE_:
    case _CQZEVT_STEWARDSHIP_:
    case _CQZEVT_HEALTH_:
    case _CQZEVT_FERTILITY_:
    case _CQZEVT_LOYALTY_:
    case 435:
    case _CQZEVT_PIETY_:
    case _CQZEVT_GOLD_:
      return OnScoreChange(event);
    case _CQZEVT_SET_CHAR_RELIGION_:
      return OnSetReligion(event);
    case _CQZEVT_ADD_TRAIT_:
      return OnAddTrait(event);
    case _CQZEVT_REMOVE_TRAIT_:
      return OnRemoveTrait(event);
    case _CQZEVT_INHERIT_:
      return OnInherit(event);
    case _CQZEVT_CHARACTER_CREATION_:
      return OnCharacterCreation(event);
    case _CQZEVT_CREATECLAIM_:
      return OnCreateClaim(event);
    case _CQZEVT_LOSECLAIM_:
      return OnLoseClaim(event);
    case _CQZEVT_MISSCARRIGE_:
      return OnMiscarriage();
    case _CQZEVT_DEATH_CHILDBIRTH_:
      return OnDeathInChildbirth();
    case _CQZEVT_LEAVE_COURT_:
      return OnLeaveCourt();
    case _CQZEVT_SET_PEACE_:
      return OnSetPeace(event);
    default:
      return 0;
  }
}

bool CCharacter::IsPlaceholder() const {
  const CObjectId& id = GetId();
  return id == AnonymousSoldierId || id == NoneRulerId;
}

CCharacter* CCharacter::FromObjectId(const CObjectId& id) {
  // Characters of the files are {10, id}; those born or made during the game carry run-time handles.
  if (id.kind != ObjectKind::Character && id.kind < ObjectKind::RunTimeBase) return nullptr;
  CIdentifiedObject* object = ResolveObjectId(id);
  // Most handles asked about name a character: his very type is matched before a cast searches.
  if (object && typeid(*object) == typeid(CCharacter)) return static_cast<CCharacter*>(object);
  return dynamic_cast<CCharacter*>(object);
}

void CCharacter::RecomputeAttributes() {
  effectiveAttributes = baseAttributes.Sum(traits.GetAttributeModifiers());
  effectiveAttributes.ClampAtZero();
}

void CCharacter::GainTrait(uint32_t traitId) {
  traits.Add(traitId);
  WakeCharacterDay(*this);
  RecomputeAttributes();
}

void CCharacter::SetTraits(const CTraitSet& set) {
  traits = set;
  WakeCharacterDay(*this);
}

void CCharacter::LoseTrait(uint32_t traitId) {
  traits.Remove(traitId);
  RecomputeAttributes();
}

void CCharacter::SetName(const char* text) {
  delete[] name;
  name = nullptr;
  if (!text) return;
  const size_t length = std::strlen(text);
  name = new char[length + 1];
  std::memcpy(name, text, length + 1);
}

CCharacterList::~CCharacterList() { DeleteAll(characters); }

const std::vector<CCharacter*>& CCharacterList::InOrder() {
  const uint64_t changes = characters.GetChanges();
  if (inOrderChanges_ == changes) return inOrder_;
  // Only nodes added at the tail since the copy: as many as the count has grown, one per change.
  const uint32_t count = characters.Count();
  const bool appended = inOrderReshapes_ == characters.GetReshapes() && count >= inOrder_.size() &&
                        count - inOrder_.size() == changes - inOrderChanges_;
  auto* node = characters.GetHeadNode();
  if (appended) {
    node = characters.GetTailNode();
    for (size_t back = count - inOrder_.size(); back > 1; --back) node = node->prev;
  } else {
    inOrder_.clear();
  }
  for (; node; node = node->next) inOrder_.push_back(node->element);
  inOrderChanges_ = changes;
  inOrderReshapes_ = characters.GetReshapes();
  return inOrder_;
}

CCharacterList* AllCharacters() { return g_characters.get(); }

void CreateCharacterList() { g_characters = std::make_unique<CCharacterList>(); }

void DeleteCharacterList() {
  g_characters.reset();
  g_anonymousSoldier.reset();
}

CCharacter* CreateAnonymousSoldier() {
  g_anonymousSoldier.reset();
  auto soldier = std::make_unique<CCharacter>();
  soldier->Register(AnonymousSoldierId);
  soldier->female = 0;
  soldier->baseAttributes = CAttributes(4, 4, 4, 4, 4, 0);
  soldier->SetName(TextDatabase().GetText("NAME_ANONYMOUS_SOLDIER"));
  soldier->RecomputeAttributes();
  g_anonymousSoldier = std::move(soldier);
  return g_anonymousSoldier.get();
}
