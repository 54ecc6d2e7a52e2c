// A file's attributes, owner and access list on Windows.
#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

#include "tests/support/file_identity.h"

namespace test_support {

namespace {

// Turns a file's attributes, owner and access list into one text that can be compared, and gives a
// file attributes and an access list out of the ordinary. Reading goes from the file's security
// descriptor to its string form, writing from a string to a descriptor to the file. Descriptors
// and strings the system allocates are released with LocalFree.
constexpr SECURITY_INFORMATION OWNER_AND_ACCESS =
    OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
// The whole control to everyone, and nothing taken from the folder: no folder passes that on.
constexpr const wchar_t* UNUSUAL_ACCESS = L"D:P(A;;FA;;;WD)";

bool set_access(const std::filesystem::path& file, const wchar_t* access_text,
                SECURITY_INFORMATION which) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(access_text, SDDL_REVISION_1,
                                                            &descriptor, nullptr))
    return false;
  BOOL present = FALSE, defaulted = FALSE;
  PACL access = nullptr;
  GetSecurityDescriptorDacl(descriptor, &present, &access, &defaulted);
  std::wstring name = file.wstring();
  const DWORD error =
      SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, which, nullptr, nullptr, access, nullptr);
  LocalFree(descriptor);
  return error == ERROR_SUCCESS;
}

}  // namespace

std::string file_identity(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return "no file";
  // The normal attribute only says that no other is set, so it is masked out and such a file reads
  // as 0.
  std::string identity = "attributes " + std::to_string(attributes & ~FILE_ATTRIBUTE_NORMAL);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, OWNER_AND_ACCESS, nullptr, nullptr,
                            nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return identity + " security unknown";
  LPSTR text = nullptr;
  if (ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1,
                                                           OWNER_AND_ACCESS, &text, nullptr)) {
    identity += " security " + std::string(text);
    LocalFree(text);
  }
  LocalFree(descriptor);
  return identity;
}

bool give_unusual_identity(const std::filesystem::path& file) {
  return set_access(file, UNUSUAL_ACCESS,
                    DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION) &&
         SetFileAttributesW(file.c_str(),
                            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
}

// An access list whose every entry lets in the owner or the system itself (its local system
// account, which Wine adds to every file), and no one else.
bool only_its_owner_may_use(const std::filesystem::path& file) {
  PSID owner = nullptr;
  PACL access = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, OWNER_AND_ACCESS, &owner, nullptr,
                            &access, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  BYTE system[SECURITY_MAX_SID_SIZE];
  DWORD system_size = sizeof system;
  bool owner_alone = access != nullptr &&
                     CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &system_size);
  for (DWORD i = 0; owner_alone && i < access->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(access, i, &entry)) owner_alone = false;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    if (owner_alone && allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE) {
      PSID who = const_cast<DWORD*>(&allowed->SidStart);
      owner_alone = EqualSid(who, owner) || EqualSid(who, system);
    }
  }
  LocalFree(descriptor);
  return owner_alone;
}

// Windows passes a folder's access list on to the files made in it, and a replacement takes the
// old file's access list with what it took from the folder; but the Windows tests run under Wine,
// whose new files take their access from their Unix mode and not from their folder, so there is
// no wide default to give them.
bool give_wide_default_access(const std::filesystem::path&) {
  return false;
}

}  // namespace test_support
