// Output that cannot be written: a full disk, a pipe whose reader went away.
// tbx says so in one line and ends with OutputFailedExit, never with 0.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/BadInputLine.h"
#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "tool/base/ToolError.h"

namespace {

HANDLE Inheritable(HANDLE handle) {
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

// Wine's view of /dev/full, where every write fails with a full disk.
HANDLE OpenFullDevice() {
  return CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

// Counted strings of 1 to 120 characters, about 6 MB of walk output.
std::string ManyStrings(size_t bytes) {
  std::string data;
  for (unsigned i = 0; data.size() < bytes; ++i) {
    unsigned characters = 1 + i * 37 % 120;
    data += static_cast<char>(characters);
    data += Pattern(characters * 2, i);
  }
  return data;
}

struct TCaptured {
  DWORD ExitCode;
  std::string Err;
};

// Runs tbx with `out` as its stdout and the stderr captured.
TCaptured RunIntoStdout(const std::vector<std::wstring>& arguments, HANDLE out) {
  TWorkFolder capture(L"stderr");
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE err = CreateFileW(capture.Path(L"err").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  TCaptured run{RunToolWith(arguments, out, err), ""};
  CloseHandle(err);
  run.Err = capture.Read(L"err");
  return run;
}

void ExpectOneLineAndOutputFailed(const TCaptured& run, const char* says) {
  ExpectOneLine(run.ExitCode, run.Err, OutputFailedExit, says);
}

TEST(OutputFailureTest, AFullDiskOnStdoutIsNamedWhateverTheCommand) {
  HANDLE full = OpenFullDevice();
  if (full == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no Z:\\dev\\full outside Wine";
  CloseHandle(full);
  TWorkFolder work;
  std::wstring small = work.Write(L"small.bin", Hex("02 41 00 42 00"));
  std::wstring large = work.Write(L"large.bin", ManyStrings(1 << 20));
  const std::wstring plugin = PluginFile("CountedWide");
  // Small outputs go out only as tbx ends; large ones while it works.
  const std::vector<std::vector<std::wstring>> commands = {
      {L"walk", plugin, large},
      {L"walk", L"--json", plugin, large},
      {L"read", plugin, small, L"0"},
      {L"encode", plugin, L"u:Hi"},
      {L"info", plugin},
      {L"walk", L"--help"},
  };
  for (const auto& arguments : commands) {
    SCOPED_TRACE(std::string(arguments[0].begin(), arguments[0].end()) + " with " + std::to_string(arguments.size()) +
                 " arguments");
    HANDLE out = Inheritable(OpenFullDevice());
    TCaptured run = RunIntoStdout(arguments, out);
    CloseHandle(out);
    ExpectOneLineAndOutputFailed(run, "cannot write to stdout");
  }
}

TEST(OutputFailureTest, APipeWhoseReaderWentAwayEndsTheWalk) {
  TWorkFolder work;
  std::wstring large = work.Write(L"large.bin", ManyStrings(4 << 20));
  HANDLE readEnd, writeEnd;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  Inheritable(writeEnd);
  // The reader takes the first lines, as `head` does, and goes.
  std::string head;
  std::thread reader([&] {
    char buffer[200];
    DWORD got = 0;
    if (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr)) head.assign(buffer, got);
    CloseHandle(readEnd);
  });
  // The walk of all of it takes seconds; writing into the closed pipe ends it.
  TCaptured run = RunIntoStdout({L"walk", PluginFile("CountedWide"), large}, writeEnd);
  CloseHandle(writeEnd);
  reader.join();
  EXPECT_EQ(head.rfind("0x00000000", 0), 0u) << head;
  ExpectOneLineAndOutputFailed(run, "stdout was closed");
}

TEST(OutputFailureTest, AFullDiskOnStderrStillGivesOutputFailed) {
  HANDLE full = Inheritable(OpenFullDevice());
  if (full == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no Z:\\dev\\full outside Wine";
  TWorkFolder work;
  HANDLE out = Inheritable(CreateFileW(work.Path(L"out").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  // Bad input whose one line cannot be told, and a warning that cannot.
  std::wstring data = work.Write(L"data.bin", Hex("02 41 00 42 00"));
  DWORD bad = RunToolWith({L"read", PluginFile("CountedWide"), work.Path(L"missing.bin"), L"0"}, out, full);
  DWORD warned = RunToolWith({L"patch", PluginFile("CountedWide"), data, L"0", L"u:Z", L"-o", work.Path(L"new.bin")},
                             out, full);
  CloseHandle(out);
  CloseHandle(full);
  EXPECT_EQ(bad, static_cast<DWORD>(OutputFailedExit));
  EXPECT_EQ(warned, static_cast<DWORD>(OutputFailedExit));
  // The warning follows the write, so the file is there, and the exit code says a warning was lost.
  EXPECT_EQ(ToHex(work.Read(L"new.bin")), "01 5A 00 42 00");
}

TEST(OutputFailureTest, AFullDiskUnderAnOutputFileIsNamedAndLeavesNothing) {
  HANDLE full = OpenFullDevice();
  if (full == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no Z:\\dev\\full outside Wine";
  CloseHandle(full);
  TToolRun run = RunTool({L"encode", PluginFile("CountedWide"), L"u:Hi", L"-o", L"Z:\\dev\\full"});
  ExpectOneLine(run.ExitCode, run.Err, OutputFailedExit, "cannot write Z:\\dev\\full");
}

}  // namespace
