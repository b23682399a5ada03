/*
 * Carries a file's attributes and access list (DACL) over to another file. ReadMetadata fills a
 * TFileMetadata from a path, and ApplyMetadata puts it on an open handle, the DACL first and the
 * attributes after. Under Wine the DACL is not copied: OthersMayRead reduces it to one yes or no,
 * from which ApplyWineMode builds a new one. An empty Security stands for a file system without
 * permissions and skips the DACL step.
 */
#include "FileMetadata.h"

namespace {

// Read-only is not in the list: StartReplacing refuses such a file before its metadata would be
// applied.
const DWORD KeptAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool RunsInWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Wine's ntdll exports this function and Windows' own does not.
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// True when an entry for Everyone allows reading the data. A call that fails counts as no, which
// leads to the narrower permissions.
bool OthersMayRead(const TFileMetadata& metadata) {
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  auto* descriptor = const_cast<unsigned char*>(metadata.Security.data());
  if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)) return false;
  if (!present || !dacl) return true;  // no DACL: anyone may do anything
  unsigned char world[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof world;
  if (!CreateWellKnownSid(WinWorldSid, nullptr, world, &size)) return false;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACE_HEADER* ace = nullptr;
    // ACE types differ in layout, so the type is checked before the cast; entries of other types
    // are passed over.
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace)) || ace->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace);
    // SidStart is just the first part of the SID, which runs on behind it in the entry, so its
    // address serves as the SID.
    if ((allowed->Mask & FILE_READ_DATA) && EqualSid(&allowed->SidStart, world)) return true;
  }
  return false;
}

// Wine sets the mode from the DACL, each allowed read with execute and the
// owner's bits for the group too; so it gets a DACL that grants the owner
// nothing (others read, or nothing), and clearing the read-only attribute
// after adds the owner's read and write alone.
bool ApplyWineMode(HANDLE file, const TFileMetadata& metadata) {
  unsigned char world[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof world;
  if (!CreateWellKnownSid(WinWorldSid, nullptr, world, &size)) return false;
  // The header takes 8 bytes and the one entry for Everyone 20, so 128 is ample.
  unsigned char aclBytes[128];
  auto* acl = reinterpret_cast<PACL>(aclBytes);
  if (!InitializeAcl(acl, sizeof aclBytes, ACL_REVISION)) return false;
  // Without this entry the list stays empty, which grants nothing to anyone; a null DACL would
  // grant everything to everyone.
  if (OthersMayRead(metadata) && !AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ & ~FILE_EXECUTE, world))
    return false;
  // The descriptor only points at the list, so aclBytes must live until SetKernelObjectSecurity
  // has returned.
  SECURITY_DESCRIPTOR descriptor;
  return InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
         SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
         SetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, &descriptor);
}

// A file system without permissions (FAT) has none to keep.
bool HasNoPermissions(DWORD code) { return code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION; }

}  // namespace

bool ReadMetadata(const std::wstring& path, TFileMetadata& metadata) {
  metadata.Attributes = GetFileAttributesW(path.c_str());
  if (metadata.Attributes == INVALID_FILE_ATTRIBUTES) return false;
  metadata.Security.clear();
  DWORD needed = 0;
  // With no buffer the call is expected to fail with ERROR_INSUFFICIENT_BUFFER and to put the size
  // into `needed`. Another error is either a file system without permissions, which is success
  // with Security left empty, or a real failure.
  if (!GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed) &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return HasNoPermissions(GetLastError());
  metadata.Security.resize(needed);
  return GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, metadata.Security.data(), needed, &needed);
}

bool ApplyMetadata(HANDLE file, const TFileMetadata& metadata) {
  if (!metadata.Security.empty()) {
    bool secured = RunsInWine() ? ApplyWineMode(file, metadata)
                                : SetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION,
                                                          const_cast<unsigned char*>(metadata.Security.data()));
    // The new file may lie on a file system without permissions; that is no failure.
    if (!secured && !HasNoPermissions(GetLastError())) return false;
  }
  // Times left at zero tell Windows not to change them.
  FILE_BASIC_INFO basic = {};
  basic.FileAttributes = metadata.Attributes & KeptAttributes;
  // Zero attributes would likewise mean no change, so a file with none of the kept ones needs
  // NORMAL to have its attributes set at all. In Wine this call also completes the mode that
  // ApplyWineMode began.
  if (!basic.FileAttributes) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
}
