#pragma once
#include <string.h>

#include <vector>

// For LLVMFuzzerInitialize of a target whose larger inputs reach no code that
// smaller ones miss: libFuzzer then spends its runs on inputs of at most
// `flag`'s size ("-max_len=N"). A -max_len on the command line wins.
inline void DefaultMaxLen(int* argc, char*** argv, const char* flag) {
  for (int i = 1; i < *argc; ++i)
    if (strncmp((*argv)[i], "-max_len=", 9) == 0) return;
  // libFuzzer keeps reading the arguments after this returns.
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, const_cast<char*>(flag));
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
}
