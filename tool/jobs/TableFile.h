#pragma once
#include <string>

#include "text/TableChoice.h"

// The table that --table names, read from disk: FILE, FILE#NAME or FILE#
// (TableChoice.h). Throws TToolError as ChooseTable does.
TTableChoice LoadTable(const std::string& given);
