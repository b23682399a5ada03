#pragma once

// What the processor runs well. Learnt once, at load, before any export can
// run (the host may still run on a processor without SSE2); until then false,
// so that code written for any processor is chosen.
extern bool ProcessorHasSse2;
// Fast short rep movsb: a rep movsb of a few bytes costs no more than a
// copy in registers, so every copy is one.
extern bool ProcessorHasFastShortCopy;

// Both ask the processor itself through CPUID: a freestanding image runs no
// start-up code that would fill the compiler's own record of it.
bool DetectSse2();
bool DetectFastShortCopy();
