#pragma once
#include <string>

// What a file given as a plug-in or an allocator is, judged from its headers
// before Windows is asked to load it, whose only answer would be "error 193".

// Why the file is not a 32-bit Windows library (a PE32 DLL for x86), as the
// end of "... is not a 32-bit Windows library: <reason>"; empty when it is
// one, or when it cannot be read (the load that follows says why).
std::string NotA32BitLibrary(const std::wstring& path);
