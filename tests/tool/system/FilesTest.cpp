// What tbx reads and writes as files: read-only targets, attributes that a
// replaced file keeps, paths that are folders or lie in missing folders, and
// the largest file a host's data block can hold. The Unix side (modes, links,
// Ctrl+C) is in FileModes.sh.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/Bytes.h"
#include "tests/support/ToolRun.h"
#include "tests/support/BadInputLine.h"
#include "tool/base/ToolError.h"

namespace {

// Runs tbx against real files and checks both its messages and what is left on disk afterwards.
// The replace and path tests use a fresh work folder, run several commands against one awkward
// target, and compare contents, attributes or the folder's listing. The size tests make sparse
// files, so that tbx meets sizes near its limits without the disk space. The sample data is one
// CountedWide string: the count 02, then A and B as two bytes each.
const std::string Original = Hex("02 41 00 42 00");

// Sorted, so that a test can compare the whole listing whatever order the names come in; a
// forgotten temporary file then shows up as an extra name.
std::vector<std::wstring> SortedNames(const TWorkFolder& work) {
  std::vector<std::wstring> names = work.Names();
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReplaceTest, AReadOnlyTargetIsRefusedAndLeftAsItWas) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Original);
  std::wstring locked = work.Write(L"locked.bin", Original);
  // Set after the file is written, since a read-only file can't be opened for writing.
  SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
  const std::wstring plugin = PluginFile("CountedWide");
  const std::vector<std::vector<std::wstring>> cases = {
      {L"patch", plugin, data, L"0", L"u:Z", L"-o", locked},
      {L"patch", plugin, locked, L"0", L"u:Z", L"--in-place"},
      {L"encode", plugin, L"u:Z", L"-o", locked},
  };
  for (const auto& arguments : cases) {
    // The cases have 7, 6 and 5 arguments, so the count tells which of them failed.
    SCOPED_TRACE(arguments.size());
    TToolRun run = RunTool(arguments);
    ExpectOneLineOfBadInput(run, "locked.bin is read-only; nothing was written");
    EXPECT_EQ(ToHex(work.Read(L"locked.bin")), ToHex(Original));
    EXPECT_EQ(SortedNames(work), (std::vector<std::wstring>{L"data.bin", L"locked.bin"})) << "a temporary file was left";
  }
  // Windows won't delete a read-only file, so the attribute must go before the work folder can be
  // cleared.
  SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(ReplaceTest, TheNewFileKeepsTheAttributesOfTheOld) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Original);
  std::wstring hidden = work.Write(L"hidden.bin", Original);
  const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
  ASSERT_TRUE(SetFileAttributesW(hidden.c_str(), attributes));
  // Checked before tbx runs, so that a file system without the attribute is reported as such and
  // not as a fault of tbx.
  ASSERT_EQ(GetFileAttributesW(hidden.c_str()), attributes) << "this file system keeps no hidden attribute";
  const std::wstring plugin = PluginFile("CountedWide");
  for (const auto& arguments : std::vector<std::vector<std::wstring>>{
           {L"patch", plugin, data, L"0", L"u:Z", L"-o", hidden},
           {L"patch", plugin, hidden, L"0", L"u:Y", L"--in-place"},
       }) {
    TToolRun run = RunTool(arguments);
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    EXPECT_EQ(GetFileAttributesW(hidden.c_str()), attributes);
  }
  // The in-place patch came last, so the character is Y. Its string takes three bytes where the
  // old one took five; the last two, 42 00, stay and nothing moves.
  EXPECT_EQ(ToHex(work.Read(L"hidden.bin")), "01 59 00 42 00");
  // A new file is made as any other.
  TToolRun run = RunTool({L"encode", plugin, L"u:Z", L"-o", work.Path(L"new.bin")});
  ASSERT_EQ(run.ExitCode, 0u) << run.Err;
  // Just the hidden bit is tested, because the system may set others, such as archive, on a new
  // file.
  EXPECT_EQ(GetFileAttributesW(work.Path(L"new.bin").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(PathMessageTest, AFolderOrAMissingFolderIsNamedForWhatItIs) {
  TWorkFolder work;
  std::wstring data = work.Write(L"data.bin", Original);
  std::wstring folder = work.Path(L"folder");
  CreateDirectoryW(folder.c_str(), nullptr);
  // The parent folder is never created, so the message has to name the folder and not the file.
  std::wstring missing = work.Path(L"no such folder\\out.bin");
  const std::wstring plugin = PluginFile("CountedWide");
  struct {
    std::vector<std::wstring> Arguments;
    std::string Says;
  } cases[] = {
      {{L"read", plugin, folder, L"0"}, "folder is a folder, not a file"},
      {{L"walk", plugin, folder}, "folder is a folder, not a file"},
      {{L"encode", plugin, L"@" + folder}, "folder is a folder, not a file"},
      {{L"patch", plugin, data, L"0", L"u:Z", L"-o", folder}, "folder is a folder, not a file"},
      {{L"encode", plugin, L"u:Z", L"-o", folder}, "folder is a folder, not a file"},
      {{L"patch", plugin, data, L"0", L"u:Z", L"-o", missing}, "no such folder\\ does not exist; nothing was written"},
      {{L"encode", plugin, L"u:Z", L"-o", missing}, "no such folder\\ does not exist; nothing was written"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Says);
    ExpectOneLineOfBadInput(RunTool(c.Arguments), c.Says.c_str());
  }
  // The refused commands may leave nothing behind: no out.bin, no newly made parent folder, no
  // temporary file.
  EXPECT_EQ(SortedNames(work), (std::vector<std::wstring>{L"data.bin", L"folder"}));
}

// Sparse, so that a file of 2 GiB costs nothing on disk.
std::wstring SparseFile(const TWorkFolder& work, const std::wstring& name, long long size) {
  std::wstring path = work.Path(name);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  LARGE_INTEGER end;
  end.QuadPart = size;
  // Moving the pointer past the end writes nothing; SetEndOfFile then makes that position the
  // file's size, and the gap reads as zeros.
  SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  CloseHandle(file);
  return path;
}

TEST(SizeLimitTest, TheLargestDataBlockIsNotRefusedForItsSizeAndOneByteMoreIs) {
  TWorkFolder work;
  const std::string sizeMessage = "a host's data block holds at most 2147483647 bytes";
  TToolRun largest = RunTool({L"read", PluginFile("CountedWide"), SparseFile(work, L"largest.bin", INT32_MAX), L"0"});
  // In a 32-bit process 2 GiB rarely fit in one block; if not, it says so.
  EXPECT_TRUE(largest.ExitCode == DoneExit || largest.ExitCode == static_cast<DWORD>(OutOfMemoryExit)) << largest.Err;
  // Whichever way the run ended, the size limit must not be the reason, as INT32_MAX is itself
  // still allowed.
  EXPECT_EQ(largest.Err.find(sizeMessage), std::string::npos) << largest.Err;
  if (largest.ExitCode == static_cast<DWORD>(OutOfMemoryExit))
    EXPECT_NE(largest.Err.find("not enough memory to read"), std::string::npos) << largest.Err;
  DeleteFileW(work.Path(L"largest.bin").c_str());

  // The LL makes the sum 64-bit; in a 32-bit int, INT32_MAX + 1 would overflow.
  TToolRun over = RunTool({L"read", PluginFile("CountedWide"), SparseFile(work, L"over.bin", INT32_MAX + 1LL), L"0"});
  ExpectOneLineOfBadInput(over, ("over.bin is 2147483648 bytes; " + sizeMessage).c_str());
}

// Insert copies the data it maps into what becomes its output, where a file
// of hundreds of megabytes is read once into that output instead: both ways
// give the same translated bytes.
TEST(SizeLimitTest, InsertWritesALargeFileAsASmallOne) {
  for (long long size : {4096LL, 300LL << 20}) {
    SCOPED_TRACE(size);
    TWorkFolder work;
    const std::wstring data = SparseFile(work, L"game.bin", size);
    {
      // OPEN_EXISTING keeps the size just set, where CREATE_ALWAYS would cut the file to nothing.
      // The sharing mode is 0, so the handle must be closed before tbx opens the file.
      HANDLE file = CreateFileW(data.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      DWORD put = 0;
      WriteFile(file, Original.data(), static_cast<DWORD>(Original.size()), &put, nullptr);
      CloseHandle(file);
    }
    // Dump and insert share these arguments, so the translation is applied with the same plug-in,
    // data, position and view it was dumped with.
    const std::vector<std::wstring> job = {PluginFile("CountedWide"), data, L"--at", L"0", L"--text", L"utf16le"};
    std::vector<std::wstring> dump = {L"dump"};
    dump.insert(dump.end(), job.begin(), job.end());
    dump.insert(dump.end(), {L"-o", work.Path(L"strings.po")});
    ASSERT_EQ(RunTool(dump).ExitCode, 0u);
    std::string po = work.Read(L"strings.po");
    // Searched from the end, because the header entry of a PO file may have an empty msgstr line
    // of its own ahead of the string's.
    const size_t empty = po.rfind("msgstr \"\"");
    ASSERT_NE(empty, std::string::npos) << po;
    work.Write(L"translated.po", po.replace(empty, 10, "msgstr \"CD\""));
    std::vector<std::wstring> insert = {L"insert"};
    insert.insert(insert.end(), job.begin(), job.end());
    insert.insert(insert.end(), {work.Path(L"translated.po"), L"-o", work.Path(L"out.bin")});
    TToolRun run = RunTool(insert);
    ASSERT_EQ(run.ExitCode, 0u) << run.Err;
    // Read in blocks: the stream the other tests read with stops at 256 MiB.
    HANDLE file = CreateFileW(work.Path(L"out.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::string block(1 << 20, '\0'), start;
    long long read = 0, nonZero = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop.
    for (DWORD got = 0; ReadFile(file, &block[0], static_cast<DWORD>(block.size()), &got, nullptr) && got; read += got) {
      if (read == 0) start = block.substr(0, 5);
      // Counts up to got and no further: after a short read the rest of the block still holds
      // bytes of the one before.
      nonZero += static_cast<long long>(got) - std::count(block.begin(), block.begin() + got, '\0');
    }
    CloseHandle(file);
    // CD is as long as AB, so the output must have exactly the input's size.
    EXPECT_EQ(read, size);
    EXPECT_EQ(start, Hex("02 43 00 44 00"));
    EXPECT_EQ(nonZero, 3);  // the count and the two characters
  }
}

}  // namespace
