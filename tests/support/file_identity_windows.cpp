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
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(UNUSUAL_ACCESS, SDDL_REVISION_1,
                                                            &descriptor, nullptr))
    return false;
  BOOL present = FALSE, defaulted = FALSE;
  PACL access = nullptr;
  // `access` points into the descriptor, which therefore has to live until the list has been set
  // on the file.
  GetSecurityDescriptorDacl(descriptor, &present, &access, &defaulted);
  std::wstring name = file.wstring();
  // The protected flag keeps the folder's inheritable entries from being added to the list.
  const DWORD error = SetNamedSecurityInfoW(
      name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
      nullptr, nullptr, access, nullptr);
  LocalFree(descriptor);
  return error == ERROR_SUCCESS &&
         SetFileAttributesW(file.c_str(),
                            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
}

}  // namespace test_support
