/*
 * Looks up a text view by name, trying the portable views before the code pages, whose own error
 * text is passed on.
 */
#include "ViewNames.h"

#include "CodePageView.h"

const char ViewNamesHelp[] = "hex, latin1, utf8, utf16le, utf16be or cpNNN (a Windows code page, as cp932 or cp1251)";

bool ViewNamed(const std::string& name, TTextView* view, std::string* error) {
  if (PortableView(name, view)) return true;
  if (name.rfind("cp", 0) == 0) return CodePageView(name, view, error);
  *error = "unknown text view '" + name + "'; the views are " + ViewNamesHelp;
  return false;
}
