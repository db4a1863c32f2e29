#pragma once

#include <cstdint>

class CAIAgent;
class CAIKing;
class CAIPlan;
class CProvince;

// What a plan asks its King for: an amount of one resource kind (0 money, 1..3 generic amounts, 4
// divisions for a target province, 5 a province near a target, 6 such a province free of hostile armies).
// The King keeps it in its list of the kind until it is done or its plan dropped it (an orphan).
class CAIRequest {
public:
  CAIRequest(int32_t kind, CAIPlan* owner) : kind_(kind), owner_(owner) {}
  virtual ~CAIRequest() = default;
  CAIRequest(const CAIRequest&) = delete;
  CAIRequest& operator=(const CAIRequest&) = delete;

  virtual bool IsDone() const { return amount_ <= 0.000001f; }
  // Kind 4 serves itself from the King's armies; the others take from the King's stock, then holders.
  virtual bool ServesItself() const { return false; }
  virtual void Clear() { SetAmount(0.0f); }
  virtual float GetAmount() const { return amount_; }
  // Takes from the source (the King or a holder plan) for the owner.
  virtual void Fulfil(CAIAgent* source) = 0;
  virtual void FulfilSelf(CAIKing*) {}
  // Never below 0.
  virtual void SetAmount(float amount) { amount_ = amount < 0.0f ? 0.0f : amount; }

  int32_t GetKind() const { return kind_; }
  CAIPlan* GetOwner() const { return owner_; }
  void Orphan() { owner_ = nullptr; }
  // The priority of the owner's unit holder; 0 for an orphan.
  float GetPriority() const;
  CProvince* GetTarget() const { return target_; }
  void SetTarget(CProvince* target) { target_ = target; }

protected:
  int32_t kind_;
  CAIPlan* owner_;
  float amount_ = 0.0f;
  CProvince* target_ = nullptr;  // kinds 4..6
  uint8_t flag_ = 0;             // kind 4: always 0
};

// A new request of the kind for the plan: amount 1.0 for kinds 5 and 6, else 0.0; null outside 0..6.
CAIRequest* CreateRequest(CAIPlan* owner, int32_t kind);

// Pools 0, 2, 3 and 4 of an agent hold resource kinds 0..3; -1 for another kind.
int32_t PoolOfKind(int32_t kind);
