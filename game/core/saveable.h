#pragma once

class CSaveNode;

// An object that writes itself into a save tree: its writer stores the node under its own key.
class CSaveable {
public:
  // A new node (count 0); the caller holds or releases it.
  virtual CSaveNode* Write() const = 0;

protected:
  ~CSaveable() = default;
};
