/*
 * Turns bytes into the hex text of their SHA-256 by one of two routes, picked by a CPU check on
 * each call. The instruction route pads the message itself and hands whole 64-byte blocks to
 * Sha256BlocksByInstructions. The other looks up BCrypt's functions at run time and leaves the
 * padding to BCrypt. Both end with 32 digest bytes that go through HexOf.
 */
#include "Sha256.h"

#include <windows.h>
#include <bcrypt.h>
#include <cpuid.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>

#include "Sha256Instructions.h"
#include "base/ToolError.h"

namespace {

std::string HexOf(const unsigned char (&digest)[32]) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

// BCrypt's functions, from the system's own bcrypt.dll, loaded only where the
// CPU has no SHA instructions: imported, Wine would load it at every start of
// tbx, for 10 ms.
struct TBCrypt {
  decltype(&BCryptOpenAlgorithmProvider) Open = nullptr;
  decltype(&BCryptCreateHash) Create = nullptr;
  decltype(&BCryptHashData) Hash = nullptr;
  decltype(&BCryptFinishHash) Finish = nullptr;
  decltype(&BCryptDestroyHash) Destroy = nullptr;
  decltype(&BCryptCloseAlgorithmProvider) Close = nullptr;
};

bool LoadBCrypt(TBCrypt* b) {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  // A result of MAX_PATH or more is the size the path would need, and the buffer then holds no
  // path.
  if (!n || n >= MAX_PATH) return false;
  // The full path keeps a bcrypt.dll from another folder from being loaded instead.
  const HMODULE module = LoadLibraryW((std::wstring(folder, n) + L"\\bcrypt.dll").c_str());
  if (!module) return false;
  auto load = [module](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
        reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
  };
  return load(b->Open, "BCryptOpenAlgorithmProvider") && load(b->Create, "BCryptCreateHash") &&
         load(b->Hash, "BCryptHashData") && load(b->Finish, "BCryptFinishHash") && load(b->Destroy, "BCryptDestroyHash") &&
         load(b->Close, "BCryptCloseAlgorithmProvider");
}

}  // namespace

bool CpuHasShaInstructions() {
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_SSSE3) || !(ecx & bit_SSE4_1)) return false;
  // The call fails where the CPU has no leaf 7, so ebx is read only once it is filled.
  return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_SHA);
}

std::string Sha256HexByPlatform(std::string_view bytes) {
  TBCrypt b;
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!LoadBCrypt(&b) || b.Open(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
    throw TToolError("this system offers no SHA-256");
  unsigned char digest[32];
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok = b.Create(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
  // BCryptHashData takes a ULONG length, so large files go in pieces.
  for (size_t done = 0; ok && done < bytes.size();) {
    ULONG chunk = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
    ok = b.Hash(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + done)), chunk, 0) == 0;
    done += chunk;
  }
  // A failure is carried in ok rather than thrown here, so that both handles are released first,
  // the hash before its algorithm.
  ok = ok && b.Finish(hash, digest, sizeof digest, 0) == 0;
  if (hash) b.Destroy(hash);
  b.Close(algorithm, 0);
  if (!ok) throw TToolError("SHA-256 failed");
  return HexOf(digest);
}

std::string Sha256HexByInstructions(std::string_view bytes) {
  uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t whole = bytes.size() / 64, rest = bytes.size() % 64;
  Sha256BlocksByInstructions(state, data, whole);
  // The rest, a 1 bit, zeros and the length in bits (big-endian) fill one or
  // two more blocks.
  unsigned char tail[128] = {};
  if (rest) std::memcpy(tail, data + whole * 64, rest);
  tail[rest] = 0x80;
  // The 1 bit takes a byte and the length eight: 55 left over make 55 + 1 + 8 = 64, one block,
  // while 56 make 65 and need two.
  const size_t tailSize = rest < 56 ? 64 : 128;
  // Widened before the multiplication: a 32-bit size_t would wrap from 512 MiB on.
  const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
  for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
  Sha256BlocksByInstructions(state, tail, tailSize / 64);
  unsigned char digest[32];
  // Each word gives its high byte first: 0x6a09e667 becomes 6a 09 e6 67, by shifts of 24, 16, 8
  // and 0.
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<unsigned char>(state[i / 4] >> (24 - 8 * (i % 4)));
  return HexOf(digest);
}

std::string Sha256Hex(std::string_view bytes) {
  return CpuHasShaInstructions() ? Sha256HexByInstructions(bytes) : Sha256HexByPlatform(bytes);
}
