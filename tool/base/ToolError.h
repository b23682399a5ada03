#pragma once
#include <stdexcept>

// Bad input from the user: one line on stderr and BadInputExit, before any
// output file is written.
struct TToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Every command's exit codes. A crash inside the plug-in ends tbx with the
// exception's own code (0xC0000005 and the like) instead.
const int DoneExit = 0;
const int IncompleteExit = 1;     // done, but not all of it: a check FAILs, strings left unwritten
const int BadInputExit = 2;       // nothing was written
const int OutputFailedExit = 3;   // a write to stdout, stderr or a file failed: full disk, closed pipe
const int PluginStoppedExit = 4;  // the plug-in stopped the process with its runtime-error box
const int OutOfMemoryExit = 5;    // tbx itself ran out of memory
