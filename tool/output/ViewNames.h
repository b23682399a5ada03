#pragma once
#include <string>

#include "text/Views.h"

// The view that --text names: one of the portable views or cpNNN. False,
// with *error saying why in one line, for any other name.
bool ViewNamed(const std::string& name, TTextView* view, std::string* error);

// The names, for help and messages.
extern const char ViewNamesHelp[];
