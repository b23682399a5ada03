#pragma once
#include <cstddef>
#include <cstdint>

// Runs `count` whole 64-byte blocks through the SHA-256 compression on the
// CPU's SHA instructions. `state` holds the eight words a to h. Only where
// CpuHasShaInstructions() (Sha256.h): elsewhere it faults.
void Sha256BlocksByInstructions(uint32_t state[8], const unsigned char* blocks, size_t count);
