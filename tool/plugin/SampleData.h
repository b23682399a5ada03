#pragma once
#include <string>

// What `check` reads when it is given no file: a little of each layout these
// plug-ins know, ending in a count that runs past the end of the data.
std::string SampleData();
