#pragma once
#include <stdint.h>

#include <string>

// A copy of some data laid so that its last byte is followed at once by an
// inaccessible page: a read at or beyond the end faults instead of passing.
class GuardedData {
 public:
  explicit GuardedData(const std::string& bytes);
  ~GuardedData();
  GuardedData(const GuardedData&) = delete;
  GuardedData& operator=(const GuardedData&) = delete;

  const uint8_t* Data() const { return data_; }
  int32_t Size() const { return size_; }

 private:
  void* region_;
  uint8_t* data_;
  int32_t size_;
};
