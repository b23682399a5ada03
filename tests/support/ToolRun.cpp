/*
 * Starts tbx.exe as a child process with stdout and stderr sent to two files, waits for its exit
 * code and reads the files back as bytes. The files lie in a work folder that lasts as long as the
 * call, so nothing is left behind. Work folders are made under the user's temporary folder and
 * removed with their contents by the destructor.
 */
#include "ToolRun.h"

#include <fstream>
#include <sstream>

#include "host/ChildProcess.h"
#include "host/WideText.h"

namespace {

// Binary, so that CR LF reaches the tests unchanged. A file that cannot be opened gives an empty
// string, as an empty file does.
std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// `folder` must end with a backslash: the pattern and the names are appended to it directly.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      // Following ".." would climb out of the folder and delete its neighbours.
      if (name == L"." || name == L"..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(folder + name + L"\\");
      else
        DeleteFileW((folder + name).c_str());
    } while (FindNextFileW(search, &found));
    // An open search holds the folder, so it ends before the folder is removed.
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::wstring BinPath(const std::wstring& relative) { return ProgramFolderW() + relative; }

// Widened byte by byte, which is right for ASCII names only.
std::wstring PluginFile(const char* name) {
  std::string n = name;
  return BinPath(L"plugins\\" + std::wstring(n.begin(), n.end()) + L".tbx");
}

std::wstring FaultyFile(const char* name) {
  std::string n = name;
  return BinPath(L"faulty\\" + std::wstring(n.begin(), n.end()) + L".tbx");
}

DWORD RunToolWith(const std::vector<std::wstring>& arguments, HANDLE out, HANDLE err) {
  return RunChildProcess({.Program = BinPath(L"tbx.exe"), .Arguments = arguments, .Out = out, .Err = err}).ExitCode;
}

TToolRun RunTool(const std::vector<std::wstring>& arguments) {
  TWorkFolder capture(L"capture");
  HANDLE out = ChildOutputFile(capture.Path(L"out")), err = ChildOutputFile(capture.Path(L"err"));
  TToolRun run;
  run.ExitCode = RunToolWith(arguments, out, err);
  CloseHandle(out);
  CloseHandle(err);
  run.Out = ReadAll(capture.Path(L"out"));
  run.Err = ReadAll(capture.Path(L"err"));
  return run;
}

std::vector<nlohmann::json> TToolRun::JsonLines() const {
  std::vector<nlohmann::json> lines;
  std::istringstream in(Out);
  // A line that is not JSON, a blank one included, makes parse throw.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TWorkFolder::TWorkFolder(const std::wstring& name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps test programs running at once apart, the serial the folders within one
  // program.
  static unsigned serial = 0;
  folder_ = std::wstring(temp) + L"tbx-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++serial) + L"-" + name + L"\\";
  CreateDirectoryW(folder_.c_str(), nullptr);
}

TWorkFolder::~TWorkFolder() { RemoveTree(folder_); }

std::wstring TWorkFolder::Write(const std::wstring& name, const std::string& bytes) const {
  // The temporary stream closes at the end of this statement, so the file is complete when its
  // path is returned.
  std::ofstream(Path(name).c_str(), std::ios::binary) << bytes;
  return Path(name);
}

bool TWorkFolder::Exists(const std::wstring& name) const {
  return GetFileAttributesW(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TWorkFolder::Read(const std::wstring& name) const { return ReadAll(Path(name)); }

std::vector<std::wstring> TWorkFolder::Names() const {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder_ + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}
