#pragma once
#include <string>

// The SHA-256 of the bytes as 64 lowercase hex digits, through the platform's
// own implementation. Throws TToolError when the platform has none.
std::string Sha256Hex(const std::string& bytes);
