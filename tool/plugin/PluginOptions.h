#pragma once
#include <string>

#include "output/Rows.h"

// What every command that drives a plug-in is given.
struct TPluginOptions {
  std::string Plugin;
  std::string Allocator;  // empty: the plug-in's folder, else beside tbx.exe
  TOutputStyle Style;
  std::string Table;  // --table: the character table's file, read by TakeTable
};
