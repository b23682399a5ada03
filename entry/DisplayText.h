// Only macros: the resource scripts include this file too.
#pragma once
// The string-table entry that holds a plug-in's display text.
#define DISPLAY_TEXT_ID 65520
