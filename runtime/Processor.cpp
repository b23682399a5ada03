/*
 * Turns raw CPUID answers into two feature flags. Asking the processor is kept apart from judging
 * its answers, and a bit counts only when the highest leaf reaches the leaf that holds it.
 */
#include "Processor.h"

#include <cpuid.h>

constinit bool ProcessorHasSse2 = false;
constinit bool ProcessorHasFastShortCopy = false;

TProcessorFeatures ProcessorFeaturesFrom(const TCpuidAnswers& answers) {
  return {answers.HighestLeaf >= 1 && (answers.Leaf1.Edx & bit_SSE2) != 0,
          answers.HighestLeaf >= 7 && (answers.Leaf7.Edx & (1u << 4)) != 0};  // FSRM
}

TCpuidAnswers AskCpuid() {
  TCpuidAnswers answers = {};
  // 0 also where the processor has no CPUID at all.
  answers.HighestLeaf = __get_cpuid_max(0, nullptr);
  TCpuidLeaf& one = answers.Leaf1;
  TCpuidLeaf& seven = answers.Leaf7;
  // Leaves beyond the highest keep their zeros, because CPUID may answer an unsupported leaf with
  // another leaf's data.
  if (answers.HighestLeaf >= 1) __cpuid(1, one.Eax, one.Ebx, one.Ecx, one.Edx);
  if (answers.HighestLeaf >= 7) __cpuid_count(7, 0, seven.Eax, seven.Ebx, seven.Ecx, seven.Edx);
  return answers;
}

bool DetectSse2() { return ProcessorFeaturesFrom(AskCpuid()).Sse2; }

bool DetectFastShortCopy() { return ProcessorFeaturesFrom(AskCpuid()).FastShortCopy; }
