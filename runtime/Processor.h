#pragma once

// Whether the processor runs SSE2 code. Learnt once, at load, before any
// export can run (the host may still run on a processor without it); until
// then false, so that code written for any processor is chosen.
extern bool ProcessorHasSse2;

// Asks the processor itself through CPUID: a freestanding image runs no
// start-up code that would fill the compiler's own record of it.
bool DetectSse2();
