#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A list of ids borrowed for the length of one call. The lists are kept from call to call, so a daily walk over a
// copied list does not allocate; a call made while another borrower holds one gets a list of its own.
class CIdScratch {
public:
  CIdScratch() {
    Pool& pool = GetPool();
    if (pool.empty()) {
      list_ = std::make_unique<std::vector<uint32_t>>();
    } else {
      list_ = std::move(pool.back());
      pool.pop_back();
    }
  }
  ~CIdScratch() {
    list_->clear();
    GetPool().push_back(std::move(list_));
  }
  CIdScratch(const CIdScratch&) = delete;
  CIdScratch& operator=(const CIdScratch&) = delete;

  std::vector<uint32_t>& operator*() { return *list_; }
  std::vector<uint32_t>* operator->() { return list_.get(); }

private:
  using Pool = std::vector<std::unique_ptr<std::vector<uint32_t>>>;
  static Pool& GetPool() {
    thread_local Pool pool;
    return pool;
  }
  std::unique_ptr<std::vector<uint32_t>> list_;
};
