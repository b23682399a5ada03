#pragma once
#include <windows.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Runs tbx.exe as a user does, from the folder of the test program, and
// captures what it printed.
struct TToolRun {
  DWORD ExitCode = ~0u;
  std::string Out, Err;  // as written, UTF-8 when redirected

  std::vector<nlohmann::json> JsonLines() const;  // each stdout line parsed
};

TToolRun RunTool(const std::vector<std::wstring>& arguments);

// The same with the given inheritable handles as its stdout and stderr; its
// exit code.
DWORD RunToolWith(const std::vector<std::wstring>& arguments, HANDLE out, HANDLE err);

// Paths of what the build put beside the test program.
std::wstring BinPath(const std::wstring& relative);
std::wstring PluginFile(const char* name);  // plugins\NAME.tbx
std::wstring FaultyFile(const char* name);  // faulty\NAME.tbx

// A fresh folder for one test, removed with all it holds afterwards.
class TWorkFolder {
 public:
  explicit TWorkFolder(const std::wstring& name = L"work");
  ~TWorkFolder();
  TWorkFolder(const TWorkFolder&) = delete;
  TWorkFolder& operator=(const TWorkFolder&) = delete;

  std::wstring Path(const std::wstring& name) const { return folder_ + name; }
  std::wstring Write(const std::wstring& name, const std::string& bytes) const;  // returns the path
  bool Exists(const std::wstring& name) const;
  std::string Read(const std::wstring& name) const;
  std::vector<std::wstring> Names() const;

 private:
  std::wstring folder_;  // with a trailing backslash
};
