#pragma once
#include "tool/translation/Entry.h"

// A dump with the cases that trouble PO and CSV writers: quotes, backslashes,
// shown escapes, line feeds and tabs in translations, Japanese and Cyrillic
// text, an empty text, an empty translation, long lines, text that looks like
// PO, commas, fuzzy, cut and differing strings, and shared pointers. No text
// ends with a line feed and none holds a carriage return, which gettext's
// checks refuse.
TDump SampleDump();

// The same without translations and fuzzy marks, as a dump writes it.
TDump UntranslatedSampleDump();
