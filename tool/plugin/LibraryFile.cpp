/*
 * Judges a file from its first bytes without loading it. The checks follow the headers in order,
 * from the DOS header to the PE signature, the file header and the optional header's magic, and
 * the first that fails gives the reason.
 */
#include "LibraryFile.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The headers of every image there is fit in this many bytes from the start.
const DWORD HeaderBytes = 65536;

std::vector<uint8_t> Start(const std::wstring& path, bool* opened) {
  std::vector<uint8_t> bytes(HeaderBytes);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD got = 0;
  *opened = file != INVALID_HANDLE_VALUE && ReadFile(file, bytes.data(), HeaderBytes, &got, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  // A short file leaves only the bytes read, so At can tell where the data ends.
  bytes.resize(got);
  return bytes;
}

template <typename T>
bool At(const std::vector<uint8_t>& bytes, size_t offset, T* value) {
  // The offset is tested first so that the subtraction cannot wrap. With 100 bytes, a 4-byte value
  // at 98 is refused, as only 2 are left.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
  std::memcpy(value, bytes.data() + offset, sizeof(T));
  return true;
}

}  // namespace

std::string NotA32BitLibrary(const std::wstring& path) {
  bool opened = false;
  std::vector<uint8_t> bytes = Start(path, &opened);
  if (!opened) return {};
  if (bytes.empty()) return "the file is empty";
  IMAGE_DOS_HEADER dos;
  if (!At(bytes, 0, &dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return "it is no program file";
  DWORD signature;
  IMAGE_FILE_HEADER file;
  WORD magic;
  size_t nt = static_cast<size_t>(dos.e_lfanew);
  // A negative offset is refused before the converted one is used. The signature takes 4 bytes and
  // the file header 20, so the magic is at nt + 24.
  if (dos.e_lfanew < 0 || !At(bytes, nt, &signature) || signature != IMAGE_NT_SIGNATURE ||
      !At(bytes, nt + 4, &file) || !At(bytes, nt + 4 + sizeof file, &magic))
    return "it is an MS-DOS or 16-bit program file";
  // Either sign is enough, so a 64-bit image for another processor is also reported as 64-bit
  // here.
  if (file.Machine == IMAGE_FILE_MACHINE_AMD64 || magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC)
    return std::string("it is a 64-bit ") + (file.Characteristics & IMAGE_FILE_DLL ? "library" : "program");
  if (file.Machine != IMAGE_FILE_MACHINE_I386) {
    char text[80];
    std::snprintf(text, sizeof text, "it is for another processor (machine 0x%04X)", file.Machine);
    return text;
  }
  if (!(file.Characteristics & IMAGE_FILE_DLL)) return "it is a program, not a library";
  return {};
}
