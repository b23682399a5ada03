// Files that are no 32-bit Windows library, given as the plug-in to every
// command or as the allocator: bad input, named for what it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/support/BadInputLine.h"
#include "tests/support/ToolRun.h"
#include "tool/base/ToolError.h"

using namespace std::string_literals;

namespace {

// An empty but well-formed 64-bit DLL: the headers and nothing else.
std::string Library64() {
  std::string image(512, '\0');
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&image[at], &v, 2); };
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&image[at], &v, 4); };
  image[0] = 'M', image[1] = 'Z';
  put32(0x3C, 0x40);                 // e_lfanew
  std::memcpy(&image[0x40], "PE\0\0", 4);
  put16(0x44, 0x8664);               // Machine: x86-64
  put16(0x54, 240);                  // SizeOfOptionalHeader
  put16(0x56, 0x2022);               // executable, large address aware, DLL
  const size_t optional = 0x58;
  put16(optional, 0x20B);            // PE32+
  put32(optional + 24, 0x80000000u); // ImageBase 0x180000000, low half
  put32(optional + 28, 0x1);         // and high half
  put32(optional + 32, 0x1000);      // SectionAlignment
  put32(optional + 36, 0x200);       // FileAlignment
  put16(optional + 40, 6);           // major OS version
  put16(optional + 48, 6);           // major subsystem version
  put32(optional + 56, 0x1000);      // SizeOfImage
  put32(optional + 60, 0x200);       // SizeOfHeaders
  put16(optional + 68, 2);           // Subsystem: Windows GUI
  put32(optional + 108, 16);         // NumberOfRvaAndSizes
  return image;
}

TEST(PluginFileTest, NoThirtyTwoBitLibraryIsBadInputForEveryCommand) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", "\x01\x41\x00"s);
  struct {
    std::wstring Plugin;
    const char* Is;
  } files[] = {
      {work.Write(L"text.tbx", "not a library\n"), "it is no program file"},
      {work.Write(L"Wide64.tbx", Library64()), "it is a 64-bit library"},
      {BinPath(L"tbx.exe"), "it is a program, not a library"},
  };
  for (auto& file : files) {
    std::vector<std::vector<std::wstring>> commands = {
        {L"info", file.Plugin},
        {L"read", file.Plugin, data, L"0"},
        {L"walk", file.Plugin, data},
        {L"encode", file.Plugin, L"41"},
        {L"patch", file.Plugin, data, L"0", L"41", L"-o", work.Path(L"out.bin")},
        {L"check", file.Plugin},
    };
    for (auto& arguments : commands) {
      SCOPED_TRACE(file.Is);
      SCOPED_TRACE(std::string(arguments[0].begin(), arguments[0].end()));
      TToolRun run = RunTool(arguments);
      ExpectOneLineOfBadInput(run, "is not a 32-bit Windows library: "s + file.Is);
    }
  }
  EXPECT_FALSE(work.Exists(L"out.bin"));
}

TEST(PluginFileTest, AnAllocatorThatIsNoLibrarySaysSo) {
  TWorkFolder work;
  std::wstring allocator = work.Write(L"borlndmm.dll", "not a library\n");
  for (const wchar_t* command : {L"info", L"check"}) {
    TToolRun run = RunTool({command, PluginFile("CountedWide"), L"--allocator", allocator});
    EXPECT_EQ(run.ExitCode, static_cast<DWORD>(BadInputExit));
    EXPECT_NE(run.Err.find("the allocator " + std::string(allocator.begin(), allocator.end()) +
                           " is not a 32-bit Windows library"),
              std::string::npos)
        << run.Err;
  }
}

}  // namespace
