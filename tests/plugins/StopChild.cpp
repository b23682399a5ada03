#include "StopChild.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "PluginCases.h"
#include "allocators/accounting/StandinState.h"
#include "host/GuardedData.h"
#include "host/HostMemory.h"
#include "host/StopRecorder.h"

// Indexed by TStopCall, so the names must stay in the order of the enum.
const char* const StopCallNames[StopCallCount] = {"GetStrings", "GetData", "Description", "DisposeStrings"};

void RunStopCall(THostPlugin& host, int plugin, TStopCall call, const std::function<void()>& arm) {
  GuardedData data(SampleData(host));
  host.SetVariables(data.Data(), data.Size());
  HostString variable = nullptr;
  switch (call) {
    case StopGetStrings:
      arm();
      host.DisposeStrings(host.GetStrings(0));
      break;
    case StopGetData: {
      // Built before arming, so that the blocks of the argument list are not among those counted
      // or refused.
      TTextStringList* list = HostMakeList({HostMakeString("AB"), HostMakeString("CD")});
      arm();
      host.GetData(&variable, list);
      HostFreeList(list);
      break;
    }
    case StopDescription:
      arm();
      host.Description(&variable);
      break;
    case StopDisposeStrings: {
      TTextStringList* list = host.GetStrings(0);
      arm();
      host.DisposeStrings(list);
      break;
    }
    default:
      break;
  }
  HostRelease(variable);
}


int RunStopChild(int argc, char** argv) {
  // Codes 90 to 92 tell a child that failed before the call from one that stopped with a runtime
  // error or returned.
  if (argc != 4) return 90;
  int plugin = atoi(argv[0]);
  auto call = static_cast<TStopCall>(atoi(argv[1]));
  int n = atoi(argv[2]);
  const std::string recordPath = argv[3];
  THostPlugin host;
  if (!host.Load(PluginPath(PluginCases[plugin]))) return 91;
  wchar_t widePath[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, recordPath.c_str(), -1, widePath, MAX_PATH)) return 92;
  if (!RecordMessageBoxes(host.Module, widePath)) return 92;
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(reinterpret_cast<uint8_t*>(host.Module) +
                                                   reinterpret_cast<IMAGE_DOS_HEADER*>(host.Module)->e_lfanew);
  {
    // Opening without append empties the file, so this comes before the call. The inner block
    // closes the stream, which puts the range on disk even if the process ends within the call.
    std::ofstream out(recordPath);
    uintptr_t start = reinterpret_cast<uintptr_t>(host.Module);
    out << "image " << start << " " << start + nt->OptionalHeader.SizeOfImage << "\n";
  }
  RunStopCall(host, plugin, call, [&] {
    StandinReset();
    if (call == StopDisposeStrings)
      StandinState()->RejectFreeAt = n;
    else
      StandinState()->RefuseGetMemAt = n;
  });
  std::ofstream(recordPath, std::ios::app) << "returned\n";
  return 0;
}

TStopResult RunInChild(int plugin, TStopCall call, int n) {
  char folder[MAX_PATH], path[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  GetTempFileNameA(folder, "stp", 0, path);
  char program[MAX_PATH];
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::ostringstream line;
  line << '"' << program << "\" " << StopChildFlag << ' ' << plugin << ' ' << call << ' ' << n << " \"" << path << '"';
  std::string command = line.str();

  TStopResult result;
  STARTUPINFOA startup = {sizeof startup};
  PROCESS_INFORMATION process;
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    result.ExitCode = ~0u;
    return result;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &result.ExitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  std::ifstream in(path);
  for (std::string word; in >> word;) {
    if (word == "image") in >> result.ImageStart >> result.ImageEnd;
    if (word == "type") in >> result.Type;
    if (word == "returned") result.Returned = true;
    if (word == "text" || word == "caption") {
      // The extraction stops at the space after the keyword. Dropping that one character lets
      // getline take the rest of the line with its inner spaces.
      in.get();
      std::getline(in, word == "text" ? result.Text : result.Caption);
    }
  }
  in.close();
  DeleteFileA(path);
  return result;
}
