#pragma once
#include <string>

#include "host/WideText.h"

// Writes UTF-8 text to stdout or stderr: through WriteConsoleW when the stream
// is a console, so that any script shows, else as the UTF-8 bytes themselves.
void Out(const std::string& text);
void Err(const std::string& text);
