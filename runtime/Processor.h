#pragma once
#include <stdint.h>

// What the processor runs well. Learnt once, at load, before any export can
// run (the host may still run on a processor without SSE2); until then false,
// so that code written for any processor is chosen.
extern bool ProcessorHasSse2;
// Fast short rep movsb: a rep movsb of a few bytes costs no more than a
// copy in registers, so every copy is one.
extern bool ProcessorHasFastShortCopy;

struct TProcessorFeatures {
  bool Sse2;
  bool FastShortCopy;
};

// The four registers of one CPUID leaf.
struct TCpuidLeaf {
  uint32_t Eax, Ebx, Ecx, Edx;
};

// What CPUID answers: the highest basic leaf (0 without CPUID), and leaf 1 and
// leaf 7 (subleaf 0), each all zero where the highest leaf stops before it.
struct TCpuidAnswers {
  uint32_t HighestLeaf;
  TCpuidLeaf Leaf1, Leaf7;
};

// Reads nothing but its argument, so that any processor's answers can be tried.
TProcessorFeatures ProcessorFeaturesFrom(const TCpuidAnswers& answers);

// Asks the processor itself: a freestanding image runs no start-up code that
// would fill the compiler's own record of it.
TCpuidAnswers AskCpuid();

bool DetectSse2();
bool DetectFastShortCopy();
