#include "Processor.h"

#include <cpuid.h>

constinit bool ProcessorHasSse2 = false;

bool DetectSse2() {
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  return (edx & bit_SSE2) != 0;
}
