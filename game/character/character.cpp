#include "character/character.h"

CCharacter::CCharacter() = default;
CCharacter::~CCharacter() { delete[] name; }
CSaveNode* CCharacter::Write() const { return nullptr; }
int CCharacter::Read(CParser&) { return 0; }
void CCharacter::SetLoyalty(float) {}
void CCharacter::AddLoyalty(float) {}
float CCharacter::GetLoyalty() const { return 0; }
float CCharacter::GetOpinionOf(const CCharacter&) const { return 0; }
int CCharacter::OnTimerDay(CQZEvent&) { return 0; }
int CCharacter::OnImpregnation(CQZEvent&) { return 0; }
int CCharacter::OnBirth(CQZEvent&) { return 0; }
int CCharacter::OnCharacterCreation(CQZEvent&) { return 0; }
int CCharacter::OnDeath(CQZEvent&) { return 0; }
int CCharacter::OnInherit(CQZEvent&) { return 0; }
int CCharacter::OnScoreChange(CQZEvent&) { return 0; }
int CCharacter::OnAddTrait(CQZEvent&) { return 0; }
int CCharacter::OnRemoveTrait(CQZEvent&) { return 0; }
int CCharacter::OnCreateClaim(CQZEvent&) { return 0; }
int CCharacter::OnLoseClaim(CQZEvent&) { return 0; }
int CCharacter::OnSetReligion(CQZEvent&) { return 0; }
int CCharacter::OnIndependence() { return 0; }
int CCharacter::OnLeaveCourt() { return 0; }
int CCharacter::OnDeathInChildbirth() { return 0; }
int CCharacter::OnMiscarriage() { return 0; }
int CCharacter::OnSetPeace(CQZEvent&) { return 0; }
int CCharacter::HandleEvent(CQZEvent&) { return 0; }
bool CCharacter::IsPlaceholder() const { return false; }
CCharacter* CCharacter::FromObjectId(const CObjectId&) { return nullptr; }
void CCharacter::RecomputeAttributes() {}
void CCharacter::GainTrait(uint32_t) {}
void CCharacter::LoseTrait(uint32_t) {}
CCountry* CCharacter::GetCountry() const { return nullptr; }
CCountry* CCharacter::GetRealmCountry() const { return nullptr; }
CTitle* CCharacter::GetPrimaryTitle() const { return nullptr; }
CCharacter* CCharacter::GetLiege() const { return nullptr; }
CCharacter* CCharacter::GetLord() const { return nullptr; }
CDynasty* CCharacter::GetDynasty() const { return nullptr; }
int32_t CCharacter::GetTitleWeight() const { return 0; }
void CCharacter::AddScore(const CScoreTriple&) {}
bool CCharacter::CanBeChaplain() const { return false; }
bool CCharacter::IsRuler() const { return false; }
void CCharacter::AddChild(const CCharacter&) {}
void CCharacter::SetCountry(CCountry*) {}
void CCharacter::ResetCourtPosition() {}
void CCharacter::SetCourtPosition(uint32_t) {}
void CCharacter::AddTitle(CTitle*) {}
void CCharacter::RemoveTitle(CTitle*) {}
void CCharacter::RebuildCountyList() {}
void CCharacter::AddClaim(CClaim*) {}
void CCharacter::RemoveClaim(CClaim*) {}
void CCharacter::SetLiege(CCharacter*) {}
void CCharacter::RebuildVassalList() {}
void CCharacter::RebuildFamilyList() {}
void CCharacter::SetName(const char*) {}
bool CompareTitleTier(const CTitle*, const CTitle*) { return false; }
void InsertByBirthOrder(CList<CObjectId>&, const CObjectId&) {}
CCharacterList::~CCharacterList() {}
CCharacterList* AllCharacters() { return nullptr; }
void CreateCharacterList() {}
void DeleteCharacterList() {}
CCharacter* CreateAnonymousSoldier() { return nullptr; }
