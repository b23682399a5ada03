#pragma once
#include <string>
#include <string_view>

// The SHA-256 of the bytes as 64 lowercase hex digits: on the CPU's SHA
// instructions where it has them, else through the platform's implementation.
// Throws TToolError when neither is there.
std::string Sha256Hex(std::string_view bytes);

// Whether this CPU runs the SHA instructions, and the SSSE3 and SSE4.1 ones they go with.
bool CpuHasShaInstructions();
// The digest through the platform's implementation (BCrypt), on any CPU; throws TToolError without one.
std::string Sha256HexByPlatform(std::string_view bytes);
// The digest on the SHA instructions; only where CpuHasShaInstructions().
std::string Sha256HexByInstructions(std::string_view bytes);
