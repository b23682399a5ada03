#include "Processor.h"

#include <cpuid.h>

constinit bool ProcessorHasSse2 = false;
constinit bool ProcessorHasFastShortCopy = false;

bool DetectSse2() {
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return (edx & bit_SSE2) != 0;
}

bool DetectFastShortCopy() {
  unsigned eax, ebx, ecx, edx;
  // Leaf 7 exists only where the highest leaf says so; __get_cpuid_count checks.
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return (edx & (1u << 4)) != 0;  // FSRM
}
