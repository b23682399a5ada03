#pragma once
#include <string>

#include "text/Views.h"

// cpNNN: the view of a Windows code page, converted by Windows itself. A
// sequence that does not decode, or that would not encode back to the same
// bytes, is shown as \xNN escapes, so that nothing is replaced in silence.
// False, with *error saying why, when NNN is no code page installed here or
// one that Windows cannot convert one character at a time.
bool CodePageView(const std::string& name, TTextView* view, std::string* error);

// Whether the view is a code page whose every character is one byte.
bool SingleByteCodePage(const TTextView& view);
