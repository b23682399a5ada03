#include "ChildRun.h"

#include <fstream>
#include <iterator>

#include "BestOf.h"
#include "host/CommandLine.h"

TChildRun RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments,
                   const std::wstring& output) {
  std::wstring command = QuoteArgument(program);
  for (const std::wstring& argument : arguments) command += L" " + QuoteArgument(argument);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = INVALID_HANDLE_VALUE;
  startup.hStdOutput = out;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  TChildRun run;
  PROCESS_INFORMATION process;
  const double start = Seconds();
  if (CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    run.Seconds = Seconds() - start;
    GetExitCodeProcess(process.hProcess, &run.ExitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  std::ifstream in(output.c_str(), std::ios::binary);
  run.Out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}
