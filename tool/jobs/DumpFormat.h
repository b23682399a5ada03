#pragma once
#include <string>

// Dump files by their extension: .po for gettext, .csv for spreadsheets.

enum class TDumpFormat { Po, Csv };

// Throws TToolError for a name that ends in neither (in any case).
TDumpFormat DumpFormatOf(const std::string& path);
