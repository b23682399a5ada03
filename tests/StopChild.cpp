/*
 * Makes one plug-in call in a process of its own, because a runtime error ends the process it
 * occurs in. RunInChild starts this same program again and waits; there RunStopChild loads the
 * plug-in, redirects its message box, arms the allocator and makes the call. The two sides share
 * only the command line, the exit code and a temporary text file, which receives the image range,
 * then the message box if one was shown, then "returned" if the call came back.
 */
#include "StopChild.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "PluginCases.h"
#include "allocators/accounting/StandinState.h"
#include "host/GuardedData.h"
#include "host/HostMemory.h"

const char* const StopCallNames[StopCallCount] = {"GetStrings", "GetData", "Description", "DisposeStrings"};

// Each case calls `arm` after preparing its arguments, so that the failure falls in the call under
// test and not in the set-up. GetStrings needs no preparation; DisposeStrings must first obtain
// its list undisturbed.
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

namespace {

std::string RecordPath;

// Takes the place of MessageBoxA, so it needs the same signature and calling convention. The
// stream is closed on return, which puts the text on disk before the caller ends the process, and
// no dialog waits for a user.
int WINAPI RecordMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  std::ofstream out(RecordPath, std::ios::app);
  out << "text " << text << "\ncaption " << caption << "\ntype " << type << "\n";
  return IDOK;
}

// Points the module's import of `function` from `library` at `replacement`.
bool ReplaceImport(HMODULE module, const char* library, const char* function, void* replacement) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  // e_lfanew is the offset of the PE headers from the image base; the import table's addresses are
  // offsets from that base too.
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    if (_stricmp(reinterpret_cast<char*>(base + d->Name), library) != 0) continue;
    // The two arrays run in step: the first still names the functions, while the loader has
    // overwritten the second with their addresses. The name is therefore sought in one and the
    // slot replaced in the other.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // An import by ordinal carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) continue;
      if (strcmp(reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name, function) != 0)
        continue;
      DWORD old;
      // The slot may be read-only once loaded, so it is made writable for this one store and then
      // given its old protection back.
      VirtualProtect(slots, sizeof *slots, PAGE_READWRITE, &old);
      slots->u1.Function = static_cast<DWORD>(reinterpret_cast<uintptr_t>(replacement));
      VirtualProtect(slots, sizeof *slots, old, &old);
      return true;
    }
  }
  return false;
}

}  // namespace

int RunStopChild(int argc, char** argv) {
  // The arguments are plug-in index, call, n and record path. Codes 90 to 92 mark a failed set-up,
  // distinct from the runtime errors 203 and 204.
  if (argc != 4) return 90;
  int plugin = atoi(argv[0]);
  auto call = static_cast<TStopCall>(atoi(argv[1]));
  int n = atoi(argv[2]);
  RecordPath = argv[3];
  THostPlugin host;
  if (!host.Load(PluginPath(PluginCases[plugin]))) return 91;
  if (!ReplaceImport(host.Module, "USER32.dll", "MessageBoxA", reinterpret_cast<void*>(&RecordMessageBox))) return 92;
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(reinterpret_cast<uint8_t*>(host.Module) +
                                                   reinterpret_cast<IMAGE_DOS_HEADER*>(host.Module)->e_lfanew);
  {
    // Written before the call, since a stop leaves no later chance. The block closes the file
    // before the message box hook appends to it.
    std::ofstream out(RecordPath);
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
  // Reached only when the call came back instead of stopping the process.
  std::ofstream(RecordPath, std::ios::app) << "returned\n";
  return 0;
}

TStopResult RunInChild(int plugin, TStopCall call, int n) {
  char folder[MAX_PATH], path[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  GetTempFileNameA(folder, "stp", 0, path);
  char program[MAX_PATH];
  GetModuleFileNameA(nullptr, program, MAX_PATH);
  std::ostringstream line;
  // The quotes keep paths with spaces in one argument; the call travels as a number, which the
  // child reads back with atoi.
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
      // Drops the single blank after the label, so that getline takes the rest of the line with
      // its inner blanks.
      in.get();
      std::getline(in, word == "text" ? result.Text : result.Caption);
    }
  }
  in.close();
  DeleteFileA(path);
  return result;
}
