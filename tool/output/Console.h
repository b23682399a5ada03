#pragma once
#include <string>

#include "host/WideText.h"

// Writes UTF-8 text to stdout or stderr: through WriteConsoleW when the stream
// is a console, so that any script shows, else as the UTF-8 bytes themselves.
//
// Stdout that is not a console is buffered: it goes out in blocks of about
// 64 KiB, before anything is written to stderr, and when the process exits.
// A write that fails ends the process at once with OutputFailedExit, after one
// line on stderr (none when stderr itself failed). A missing stream (no handle)
// takes nothing and is no failure.
void Out(const std::string& text);
void Err(const std::string& text);

// Writes out what stdout holds, for code that ends the process itself. Makes no
// allocation unless the write fails, so a crash handler may call it.
void FlushOut();

// Ends the process with `exitCode` after `line` (with its newline) on stderr:
// for failures that leave nothing to go on with, deep inside a command.
[[noreturn]] void EndWith(int exitCode, const std::string& line);

// The system's text for a Windows error code, without the closing full stop.
std::string WindowsError(unsigned long code);
