#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CCountry;
class CParser;
struct CToken;

// The trigger of an event of the event-keyword engine: a tree of tests that decides whether the event
// fires for a country. Every trigger is a list of triggers itself (it owns its members); the and, or and
// not triggers test their members, the others test one fact. Failing tests print their console line.
class CTrigger {
public:
  CTrigger() = default;
  virtual ~CTrigger() = default;
  CTrigger(const CTrigger&) = delete;
  CTrigger& operator=(const CTrigger&) = delete;

  // Whether the trigger holds for the tested country (the event's current country; may be null).
  virtual bool Test(CCountry* country) = 0;
  // The right-hand token of a value trigger; the base takes nothing.
  virtual void ReadValue(const CToken& token);
  // A block of trigger statements after its "{" up to its "}" (or the end of input) into this
  // trigger's members; answers 0.
  virtual int Read(CParser& parser);
  // A value trigger reads no block.
  virtual bool ReadsBlock() const { return true; }

  void Add(std::unique_ptr<CTrigger> member) { members_.push_back(std::move(member)); }
  size_t Count() const { return members_.size(); }
  CTrigger* Member(size_t i) const { return members_[i].get(); }
  void RemoveAll() { members_.clear(); }

  uint32_t eventId = 0;

protected:
  std::vector<std::unique_ptr<CTrigger>> members_;
};

// Makes the trigger of a trigger keyword; null for a keyword that names none.
std::unique_ptr<CTrigger> MakeTrigger(uint32_t keyword);

class CAndTrigger : public CTrigger {
public:
  bool Test(CCountry* country) override;
};

class COrTrigger : public CTrigger {
public:
  bool Test(CCountry* country) override;
};

class CNotTrigger : public CTrigger {
public:
  bool Test(CCountry* country) override;
};

// A trigger of one right-hand value.
class CValueTrigger : public CTrigger {
public:
  bool ReadsBlock() const override { return false; }
};

class CExistsTrigger : public CValueTrigger {
public:
  bool Test(CCountry* country) override;
  void ReadValue(const CToken& token) override;
  uint32_t countryId = 0;
};

class CYearTrigger : public CValueTrigger {
public:
  bool Test(CCountry* country) override;
  void ReadValue(const CToken& token) override;
  int32_t year = 0;
};

// Reads a yes/no value but never holds: what it would test is not known.
class CMajorTrigger : public CValueTrigger {
public:
  bool Test(CCountry* country) override;
  void ReadValue(const CToken& token) override;
  uint8_t flag = 0;
};

class CAtWarTrigger : public CValueTrigger {
public:
  bool Test(CCountry* country) override;
  void ReadValue(const CToken& token) override;
  uint8_t flag = 0;
  uint32_t countryId = 0;
};

class CAiTrigger : public CValueTrigger {
public:
  bool Test(CCountry* country) override;
  void ReadValue(const CToken& token) override;
  uint8_t flag = 0;
};

class CEventOccurredTrigger : public CValueTrigger {
public:
  bool Test(CCountry* country) override;
  void ReadValue(const CToken& token) override;
  uint32_t occurredId = 0;
};

class CRandomTrigger : public CValueTrigger {
public:
  bool Test(CCountry* country) override;
  void ReadValue(const CToken& token) override;
  int32_t percent = 0;
};

class CFlagTrigger : public CTrigger {
public:
  static constexpr int NameSize = 256;
  bool Test(CCountry* country) override;
  int Read(CParser& parser) override;
  char name[NameSize] = {};
  uint32_t value = 0;
};

class CGarrisonTrigger : public CTrigger {
public:
  bool Test(CCountry* country) override;
  int Read(CParser& parser) override;
  int32_t province = 0;
  uint32_t countryId = 0;
  int32_t size = 0;
};

// The province and country of the owned, control and core triggers.
class CProvinceCountryTrigger : public CTrigger {
public:
  int Read(CParser& parser) override;
  int32_t province = 0;
  uint32_t data = 0;

protected:
  // The country tested against: the live country of the data when it is above 0, else the tested one.
  CCountry* Subject(CCountry* tested) const;
};

class COwnedTrigger : public CProvinceCountryTrigger {
public:
  bool Test(CCountry* country) override;
};

class CControlTrigger : public CProvinceCountryTrigger {
public:
  bool Test(CCountry* country) override;
};

class CCoreTrigger : public CProvinceCountryTrigger {
public:
  bool Test(CCountry* country) override;
};

// The two countries of the war and alliance triggers.
class CCountryPairTrigger : public CTrigger {
public:
  int Read(CParser& parser) override;
  uint32_t firstId = 0;
  uint32_t secondId = 0;

protected:
  // Both countries live; else the missing one's console line and false.
  bool BothExist() const;
};

class CWarTrigger : public CCountryPairTrigger {
public:
  bool Test(CCountry* country) override;
};

// Asks CCountry::HasExtraAccess, which answers false for every country: it never holds.
class CAllianceTrigger : public CCountryPairTrigger {
public:
  bool Test(CCountry* country) override;
};
