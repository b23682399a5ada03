/*
 * Lists the display text, terminator flag and method of each plug-in kind.
 */
#include "PluginConstants.h"

#include "DisplayText.h"

const TPluginConstants PluginConstants[PluginKindCount] = {
    /* CountedWidePlugin    */ {COUNTED_WIDE_TEXT, false, 8},
    /* CountedWideMsbPlugin */ {COUNTED_WIDE_TEXT, false, 8},
    /* MessageScanPlugin    */ {MESSAGE_SCAN_TEXT, true, 8},
};
