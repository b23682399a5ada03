/*
 * Hashes through Windows CNG: opens the algorithm, feeds it the bytes and spells the 32-byte
 * digest in hex. Once the provider is open, failures gather in a flag instead of throwing, so both
 * handles are released before the single throw at the end.
 */
#include "Sha256.h"

#include <windows.h>
#include <bcrypt.h>

#include "ToolError.h"

std::string Sha256Hex(const std::string& bytes) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0)
    throw TToolError("this system offers no SHA-256");
  unsigned char digest[32];
  BCRYPT_HASH_HANDLE hash = nullptr;
  bool ok = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
  // BCryptHashData takes a ULONG length, so large files go in pieces.
  for (size_t done = 0; ok && done < bytes.size();) {
    // A piece is at most 1 GiB, so 1.5 GiB takes two calls. Empty input takes none and still gets
    // a digest.
    ULONG chunk = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
    ok = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + done)), chunk, 0) == 0;
    done += chunk;
  }
  ok = ok && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
  if (hash) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!ok) throw TToolError("SHA-256 failed");
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest) {
    // High half first: the byte 0xA7 becomes "a7".
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}
