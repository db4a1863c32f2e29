#pragma once

#include <cstdint>

// The rank of a title, and of a country through its ruler's highest title. Exactly one object of each
// tier exists for the whole run; code holds pointers to them and compares those.
class CTitleTier {
public:
  CTitleTier(const CTitleTier&) = delete;
  CTitleTier& operator=(const CTitleTier&) = delete;
  virtual ~CTitleTier() = default;

  // How the tier is written in script files.
  virtual uint32_t GetKeyword() const = 0;
  // The display text in the loaded language, looked up on every call.
  virtual const char* GetName() const = 0;
  // 1, 10 or 100.
  virtual int32_t GetLevel() const = 0;
  virtual bool IsKingdom() const { return false; }
  virtual bool IsCounty() const { return false; }
  virtual bool IsDuchy() const { return false; }

  // A kingdom ranks above the other two, a duchy above a county; no tier above itself.
  bool IsAbove(const CTitleTier& other) const;

protected:
  CTitleTier() = default;
};

class CCountyTier final : public CTitleTier {
public:
  uint32_t GetKeyword() const override;
  const char* GetName() const override;
  int32_t GetLevel() const override { return 1; }
  bool IsCounty() const override { return true; }
};

class CDuchyTier final : public CTitleTier {
public:
  uint32_t GetKeyword() const override;
  const char* GetName() const override;
  int32_t GetLevel() const override { return 10; }
  bool IsDuchy() const override { return true; }
};

class CKingdomTier final : public CTitleTier {
public:
  uint32_t GetKeyword() const override;
  const char* GetName() const override;
  int32_t GetLevel() const override { return 100; }
  bool IsKingdom() const override { return true; }
};

const CTitleTier* GetCountyTier();
const CTitleTier* GetDuchyTier();
const CTitleTier* GetKingdomTier();
// The tier of the keyword `county`, `duchy` or `kingdom`; null for any other token.
const CTitleTier* TierFromKeyword(uint32_t tokenId);
