/*
 * Hands the wide command line to CLI11 as UTF-8, and builds default paths from the program's own
 * folder.
 */
#include "BenchArguments.h"

#include <vector>

#include "host/WideText.h"

std::optional<int> ParseBenchArguments(CLI::App& app, int argc, wchar_t** argv) {
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  // These pointers borrow from `arguments`, which must stay unchanged until the parse ends.
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  try {
    app.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return std::nullopt;
}

std::string BesideBench(const std::wstring& relative) { return Utf8(ProgramFolderW() + relative); }
