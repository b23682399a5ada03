#include "SampleData.h"

using namespace std::string_literals;

std::string SampleData() {
  return "\x02" "A\0B\0"s           // one-byte count
         "\x00\x03" "x\0y\0z\0"s    // two-byte count, high byte first
         "Hello\0"s                 // a message closed by a zero byte
         "\x1A\x01\x00\x02\x00\x00"s  // something like a control sequence
         "\xFF\x00\x01\x80" "ab"s;  // counts that run past the end
}
