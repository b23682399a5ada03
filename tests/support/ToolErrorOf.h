#pragma once
#include <functional>
#include <string>

#include "tool/base/ToolError.h"

// What a call that should refuse its input says: the TToolError's text, or
// empty when it took the input.
inline std::string ToolErrorOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const TToolError& error) {
    return error.what();
  }
  return "";
}
