// Only macros: the resource scripts include this file too.
#pragma once
#define COUNTED_WIDE_TEXT "Counted wide text"
#define MESSAGE_SCAN_TEXT "Message script"
// The string-table entry that holds a plug-in's display text.
#define DISPLAY_TEXT_ID 65520
