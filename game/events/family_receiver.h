#pragma once

#include <functional>
#include <memory>

#include "core/object_id.h"
#include "core/registry.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"

// A fixed receiver of the router's family: holds its handle and answers the family's events through its
// hook for as long as it lives.
class CFamilyReceiver : public CIdHolder {
protected:
  CFamilyReceiver(const CObjectId& id, CEventHooks::Handler CEventHooks::*hook) : hook_(hook) {
    SetId(id);
    EventHooks().*hook_ = [this](CQZEvent& event) { return HandleEvent(event); };
  }
  ~CFamilyReceiver() override {
    EventHooks().*hook_ = nullptr;
    ClearId();
  }

private:
  CEventHooks::Handler CEventHooks::*hook_;
};

// Game initialisation's steps that make the receiver into its holder and delete it.
template <typename Receiver>
void FillReceiverSteps(std::unique_ptr<Receiver>& holder, std::function<void()>& create,
                       std::function<void()>& remove) {
  create = [&holder] { holder = std::make_unique<Receiver>(); };
  remove = [&holder] { holder.reset(); };
}
