#pragma once
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

// wmain's arguments, as UTF-8, parsed into `app`: the exit code when the
// program ends here, after --help or at an argument it cannot take.
std::optional<int> ParseBenchArguments(CLI::App& app, int argc, wchar_t** argv);

// A file beside the benchmark, as UTF-8, for the options' defaults: the fast
// allocator is in its folder, tbx and the plug-ins one up.
std::string BesideBench(const std::wstring& relative);
