// The file primitives on Windows. Ownership is an exclusive lock on the last byte a file can have,
// far past any data (a lock on Windows keeps every other handle from the bytes it covers). The
// system does not say who holds a lock, so each owner names itself in a small shared memory
// object named after the locked file, which goes with its handles when the process ends. Every
// handle shares deletion, so that a new file can take the name of an open one: it is locked
// before it is renamed onto the old one by its own handle, then opened again the ordinary way.
#include <aclapi.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "platform/file_primitives.h"
#include "platform/utf16_windows.h"
#include "platform/utf8_paths.h"

namespace {

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The owner's byte, and before it the gate byte that every taker of the owner's byte holds while
// it takes it, so that an owner moving its ownership from one handle to another (see
// system_reopen_renamed) keeps every other process out meanwhile.
constexpr DWORD OWNER_LOCK_LOW = 0xFFFFFFFEu;
constexpr DWORD GATE_LOCK_LOW = OWNER_LOCK_LOW - 1;
constexpr DWORD LOCK_HIGH = 0x7FFFFFFFu;
// The rename that takes flags (Windows 10 and later); the compiler's headers name it only for
// newer targets than they assume.
constexpr auto FILE_RENAME_INFO_EX = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
// The tries at the rename that replaces a file a passing opener holds open, and the pause before
// each next one.
constexpr int REPLACE_TRIES = 50;
constexpr DWORD REPLACE_RETRY_MS = 2;
// Why a replacement that had to let the old file go failed when another process took it then: a
// code of the application's own (bit 29), which no system code is.
constexpr DWORD ERROR_TAKEN_OVER = 0x20000001u;
// The attributes a replacement takes over; a read-only file is never opened to be changed.
constexpr DWORD KEPT_ATTRIBUTES = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

HANDLE handle_of(system_handle handle) {
  return reinterpret_cast<HANDLE>(handle);
}
system_handle system_handle_of(HANDLE handle) {
  return reinterpret_cast<system_handle>(handle);
}

// The system's codes of each failure a caller tells apart: the one it gives, and one more it may
// give for the same.
struct failure_codes {
  DWORD code, also;
};
failure_codes codes_of(system_failure failure) {
  switch (failure) {
    case system_failure::not_found:
      return {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND};
    case system_failure::exists:
      return {ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS};
    case system_failure::locked:
      return {ERROR_LOCK_VIOLATION, ERROR_LOCK_VIOLATION};
    case system_failure::disk_full:
      return {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL};
    case system_failure::ends_before:
      return {ERROR_HANDLE_EOF, ERROR_HANDLE_EOF};
  }
  return {ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER};
}

OVERLAPPED at_offset(int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return at;
}

DWORD chunk_of(std::size_t count) {
  return count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
}

// Only a file made to replace another is opened with the right to rename it: a handle with that
// right keeps every other program from opening the file the ordinary way, which shares no
// deletion.
HANDLE open_shared(const std::string& path, DWORD disposition, DWORD more_rights = 0) {
  return CreateFileW(utf16_of(path).c_str(), GENERIC_READ | GENERIC_WRITE | more_rights, SHARE_ALL,
                     nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Gives the open file `handle` the name `target`, by the rename with POSIX semantics or by the
// classic one.
bool rename_open_file(HANDLE handle, const std::string& target, bool replace,
                      bool posix_semantics) {
  const std::wstring name = utf16_of(target);
  std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, name.c_str(), name.size() * sizeof(wchar_t));
  const auto size = static_cast<DWORD>(buffer.size());
  if (!posix_semantics) {
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    return SetFileInformationByHandle(handle, FileRenameInfo, info, size) != 0;
  }
  info->Flags =
      FILE_RENAME_FLAG_POSIX_SEMANTICS | (replace ? FILE_RENAME_FLAG_REPLACE_IF_EXISTS : 0);
  return SetFileInformationByHandle(handle, FILE_RENAME_INFO_EX, info, size) != 0;
}

// --- The holder's name, beside its lock ---------------------------------------------------------

// What an owner tells of itself.
struct holder_note {
  DWORD process;
  char program[MAX_PATH];
};

// The shared memory object of each locked handle of this process.
std::map<HANDLE, HANDLE>& holder_notes() {
  static std::map<HANDLE, HANDLE> notes;
  return notes;
}

// Named after the volume and the file's number on it, which every name of the file shares and
// which the file keeps through a rename.
std::wstring holder_note_name(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return {};
  wchar_t name[64];
  std::swprintf(name, sizeof name / sizeof name[0], L"Local\\kolmi-catalog-%08lx-%08lx%08lx",
                information.dwVolumeSerialNumber, information.nFileIndexHigh,
                information.nFileIndexLow);
  return name;
}

std::string this_program() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return {};
  return utf8_of(std::filesystem::path(path).stem());
}

// Names this process as the holder of `file`. A holder that cannot be named is still the holder;
// a second opener is then told it is held by an unknown program.
void note_holder(HANDLE file) {
  const DWORD saved = GetLastError();
  const std::wstring name = holder_note_name(file);
  const HANDLE note = name.empty()
                          ? nullptr
                          : CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                               sizeof(holder_note), name.c_str());
  if (note != nullptr) {
    if (auto* view = static_cast<holder_note*>(
            MapViewOfFile(note, FILE_MAP_WRITE, 0, 0, sizeof(holder_note)))) {
      holder_note own{};
      own.process = GetCurrentProcessId();
      std::snprintf(own.program, sizeof own.program, "%s", this_program().c_str());
      std::memcpy(view, &own, sizeof own);
      UnmapViewOfFile(view);
    }
    holder_notes()[file] = note;
  }
  SetLastError(saved);
}

void forget_holder(HANDLE file) {
  const auto note = holder_notes().find(file);
  if (note == holder_notes().end()) return;
  CloseHandle(note->second);
  holder_notes().erase(note);
}

OVERLAPPED at_lock(DWORD low) {
  OVERLAPPED at{};
  at.Offset = low;
  at.OffsetHigh = LOCK_HIGH;
  return at;
}

bool lock_byte(HANDLE handle, DWORD low, bool wait) {
  OVERLAPPED at = at_lock(low);
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  return LockFileEx(handle, flags, 0, 1, 0, &at) != 0;
}

void unlock_byte(HANDLE handle, DWORD low) {
  const DWORD saved = GetLastError();
  OVERLAPPED at = at_lock(low);
  UnlockFileEx(handle, 0, 1, 0, &at);
  SetLastError(saved);
}

bool same_file(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// What the name `path` is before anything opens it: missing, failed, or not_a_file for a folder
// (and, with `links_refused`, for a symbolic link); opened where an open may follow.
regular_open look_at_name(const std::string& path, bool links_refused, std::string& reason) {
  const DWORD attributes = GetFileAttributesW(utf16_of(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    const failure_codes missing = codes_of(system_failure::not_found);
    if (error == missing.code || error == missing.also) return regular_open::missing;
    reason = std::system_category().message(static_cast<int>(error));
    return regular_open::failed;
  }
  if (links_refused && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    reason = "a symbolic link, not a file";
    return regular_open::not_a_file;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    reason = std::strerror(EISDIR);
    return regular_open::not_a_file;
  }
  return regular_open::opened;
}

// --- What a file has beyond its bytes ----------------------------------------------------------

std::vector<uint8_t> sid_bytes(PSID sid) {
  if (sid == nullptr || !IsValidSid(sid)) return {};
  const auto* bytes = static_cast<const uint8_t*>(sid);
  return {bytes, bytes + GetLengthSid(sid)};
}

// The owner of the open file, as the bytes of its security identifier; empty when unknown.
std::vector<uint8_t> owner_of(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                      nullptr, &descriptor) != ERROR_SUCCESS)
    return {};
  std::vector<uint8_t> bytes = sid_bytes(owner);
  LocalFree(descriptor);
  return bytes;
}

// The user this process runs as.
const std::vector<uint8_t>& this_user() {
  static const std::vector<uint8_t> user = [] {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::vector<uint8_t>{};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<uint8_t> information(size);
    std::vector<uint8_t> bytes;
    if (size > 0 && GetTokenInformation(token, TokenUser, information.data(), size, &size))
      bytes = sid_bytes(reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid);
    CloseHandle(token);
    return bytes;
  }();
  return user;
}

// The group of the system's administrators, which owns what an elevated user makes.
const std::vector<uint8_t>& administrators() {
  static const std::vector<uint8_t> group = [] {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &size))
      return std::vector<uint8_t>{};
    return sid_bytes(sid);
  }();
  return group;
}

// An access list that lets this user alone use a new file, and takes nothing from its folder.
class private_access {
 public:
  private_access() {
    const std::vector<uint8_t>& user = this_user();
    acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + user.size());
    auto* acl = reinterpret_cast<ACL*>(acl_.data());
    usable_ = !user.empty() && InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) &&
              AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS,
                                  const_cast<uint8_t*>(user.data())) &&
              InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
              SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) &&
              SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
  }
  // Null where the list cannot be made: the file is then made as any new file.
  SECURITY_ATTRIBUTES* attributes() { return usable_ ? &attributes_ : nullptr; }

 private:
  std::vector<uint8_t> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool usable_ = false;
};

bool take_attributes(HANDLE new_file, HANDLE old_file) {
  FILE_BASIC_INFO old{};
  if (!GetFileInformationByHandleEx(old_file, FileBasicInfo, &old, sizeof old)) return false;
  const DWORD kept = old.FileAttributes & KEPT_ATTRIBUTES;
  if (kept == 0) return true;
  FILE_BASIC_INFO basic{};  // times of zero stay as they are
  basic.FileAttributes = kept;
  return SetFileInformationByHandle(new_file, FileBasicInfo, &basic, sizeof basic) != 0;
}

bool same_acl(const ACL* a, const ACL* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->AclSize == b->AclSize && std::memcmp(a, b, a->AclSize) == 0;
}

// The old file's access list goes over as it is, and with it whether it takes what the folder
// passes on; its owner goes over where this user may give a file that owner (a user may give
// files only himself or, elevated, a group he belongs to), and otherwise this user owns the new
// file, with the same access list. A file system that keeps no security has none to give.
bool take_security(HANDLE new_file, HANDLE old_file) {
  PSID old_owner = nullptr;
  PACL old_access = nullptr;
  PSECURITY_DESCRIPTOR old_descriptor = nullptr;
  DWORD error = GetSecurityInfo(old_file, SE_FILE_OBJECT,
                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &old_owner,
                                nullptr, &old_access, nullptr, &old_descriptor);
  if (error != ERROR_SUCCESS) return true;
  PSID new_owner = nullptr;
  PACL new_access = nullptr;
  PSECURITY_DESCRIPTOR new_descriptor = nullptr;
  error = GetSecurityInfo(new_file, SE_FILE_OBJECT,
                          OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &new_owner,
                          nullptr, &new_access, nullptr, &new_descriptor);
  if (error == ERROR_SUCCESS && !same_acl(old_access, new_access)) {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(old_descriptor, &control, &revision);
    const SECURITY_INFORMATION which =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                            : UNPROTECTED_DACL_SECURITY_INFORMATION);
    error = SetSecurityInfo(new_file, SE_FILE_OBJECT, which, nullptr, nullptr, old_access, nullptr);
  }
  if (error == ERROR_SUCCESS && old_owner != nullptr && new_owner != nullptr &&
      !EqualSid(old_owner, new_owner)) {
    const HANDLE owner_right =
        ReOpenFile(new_file, READ_CONTROL | WRITE_OWNER, SHARE_ALL, FILE_ATTRIBUTE_NORMAL);
    if (owner_right != INVALID_HANDLE_VALUE) {
      SetSecurityInfo(owner_right, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, old_owner, nullptr,
                      nullptr, nullptr);
      CloseHandle(owner_right);
    }
  }
  LocalFree(new_descriptor);
  LocalFree(old_descriptor);
  SetLastError(error);
  return error == ERROR_SUCCESS;
}

}  // namespace

int system_last_error() {
  return static_cast<int>(GetLastError());
}

std::string system_error_text(int code) {
  if (static_cast<DWORD>(code) == ERROR_TAKEN_OVER)
    return "another program took it over while it was being replaced";
  return std::system_category().message(code);
}

bool system_error_is(int code, system_failure failure) {
  const failure_codes codes = codes_of(failure);
  const auto error = static_cast<DWORD>(code);
  return error == codes.code || error == codes.also;
}

void system_set_error(system_failure failure) {
  SetLastError(codes_of(failure).code);
}

regular_open system_open_regular(const std::string& path, system_handle& handle,
                                 std::string& reason) {
  const regular_open named = look_at_name(path, false, reason);
  if (named != regular_open::opened) return named;
  const HANDLE opened = open_shared(path, OPEN_EXISTING);
  if (opened == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return regular_open::missing;
    reason = system_error_text(system_last_error());
    return regular_open::failed;
  }
  if (GetFileType(opened) != FILE_TYPE_DISK) {
    CloseHandle(opened);
    reason = "a device, not a file";
    return regular_open::not_a_file;
  }
  handle = system_handle_of(opened);
  return regular_open::opened;
}

// Where a name lies: a symbolic link (a reparse point) is refused as what it is, not followed.
regular_open system_open_to_inspect(const std::string& path, system_handle& handle,
                                    std::string& reason) {
  const regular_open named = look_at_name(path, true, reason);
  if (named != regular_open::opened) return named;
  const HANDLE opened =
      CreateFileW(utf16_of(path).c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return regular_open::missing;
    reason = system_error_text(system_last_error());
    return regular_open::failed;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(opened) != FILE_TYPE_DISK) {
    CloseHandle(opened);
    reason = "a device, not a file";
    return regular_open::not_a_file;
  }
  if (!GetFileInformationByHandle(opened, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) !=
          0) {
    CloseHandle(opened);
    reason = "not a regular file";
    return regular_open::not_a_file;
  }
  handle = system_handle_of(opened);
  return regular_open::opened;
}

// A new file is opened with the rights to rename it and to give it another file's access list;
// one for its owner alone gets an access list of its owner alone, passed on from nothing.
system_handle system_create_new(const std::string& path, new_file_access access) {
  private_access owner_only;
  SECURITY_ATTRIBUTES* security =
      access == new_file_access::owner_only ? owner_only.attributes() : nullptr;
  return system_handle_of(CreateFileW(
      utf16_of(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC,
      SHARE_ALL, security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A name that is a symbolic link is asked for the final name of the file it opens.
bool system_resolve_links(const std::string& path, std::string& target) {
  target = path;
  const DWORD attributes = GetFileAttributesW(utf16_of(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return true;
  const HANDLE file = CreateFileW(utf16_of(path).c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;  // a link to nothing: named as it is
  std::wstring final_name(32768, L'\0');
  const DWORD length =
      GetFinalPathNameByHandleW(file, final_name.data(), static_cast<DWORD>(final_name.size()),
                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(file);
  if (length == 0 || length >= final_name.size()) return false;
  final_name.resize(length);
  // The system's own prefix for long names goes: \\?\C:\... is C:\..., \\?\UNC\host\... is
  // \\host\...
  const std::wstring_view unc = L"\\\\?\\UNC\\", local = L"\\\\?\\";
  if (final_name.starts_with(unc))
    final_name = L"\\\\" + final_name.substr(unc.size());
  else if (final_name.starts_with(local))
    final_name = final_name.substr(local.size());
  target = utf8_of_utf16(final_name);
  return true;
}

void system_close(system_handle handle) {
  const DWORD saved = GetLastError();
  forget_holder(handle_of(handle));
  CloseHandle(handle_of(handle));
  SetLastError(saved);
}

int64_t system_read_at(system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count) {
  OVERLAPPED at = at_offset(offset);
  DWORD got = 0;
  if (ReadFile(handle_of(handle), bytes, chunk_of(count), &got, &at)) return got;
  return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

int64_t system_write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                        std::size_t count) {
  OVERLAPPED at = at_offset(offset);
  DWORD written = 0;
  if (!WriteFile(handle_of(handle), bytes, chunk_of(count), &written, &at)) return -1;
  if (written == 0) {
    SetLastError(ERROR_DISK_FULL);
    return -1;
  }
  return written;
}

// The flush before the rename writes everything; Windows has no hint to start sooner.
void system_start_writeback(system_handle, int64_t, int64_t) {}

bool system_flush(system_handle handle) {
  return FlushFileBuffers(handle_of(handle)) != 0;
}

int64_t system_length(system_handle handle) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(handle_of(handle), &size) ? size.QuadPart : -1;
}

bool system_resize(system_handle handle, int64_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  return SetFileInformationByHandle(handle_of(handle), FileEndOfFileInfo, &end, sizeof end) != 0;
}

// Through the gate: a gate held by another means an owner moving its ownership, so the file is
// held as surely as when its owner's byte is.
bool system_lock(system_handle handle) {
  if (!lock_byte(handle_of(handle), GATE_LOCK_LOW, false)) return false;
  const bool owned = lock_byte(handle_of(handle), OWNER_LOCK_LOW, false);
  unlock_byte(handle_of(handle), GATE_LOCK_LOW);
  if (owned) note_holder(handle_of(handle));
  return owned;
}

bool system_name_reaches(const std::string& path, system_handle handle) {
  const HANDLE named = CreateFileW(utf16_of(path).c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool same = same_file(named, handle_of(handle));
  CloseHandle(named);
  return same;
}

// An owner that holds the lock but has not named itself yet (it is between the two) leaves the
// process unknown, and the opener looks again.
void system_lock_holder(system_handle handle, std::string& program, int64_t& process) {
  const std::wstring name = holder_note_name(handle_of(handle));
  if (name.empty()) return;
  const HANDLE note = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
  if (note == nullptr) return;
  if (const auto* view = static_cast<const holder_note*>(
          MapViewOfFile(note, FILE_MAP_READ, 0, 0, sizeof(holder_note)))) {
    holder_note holder;
    std::memcpy(&holder, view, sizeof holder);
    UnmapViewOfFile(view);
    holder.program[sizeof holder.program - 1] = '\0';
    program = holder.program;
    process = holder.process;
  }
  CloseHandle(note);
}

bool system_remove(const std::string& path) {
  return DeleteFileW(utf16_of(path).c_str()) != 0;
}

// A rename by the open handle that replaces nothing.
naming system_name_without_replacing(system_handle handle, const std::string&,
                                     const std::string& path) {
  return rename_open_file(handle_of(handle), path, false, false) ? naming::renamed : naming::failed;
}

namespace {

// Takes a let-go file back. An opener that came meanwhile holds its lock for the moment it takes
// to see the replacement under way and look again, so a refused lock is tried again.
bool take_back(HANDLE old) {
  for (int attempt = 0; attempt < REPLACE_TRIES; ++attempt) {
    if (system_lock(system_handle_of(old))) return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION) return false;
    Sleep(REPLACE_RETRY_MS);
  }
  return false;
}

}  // namespace

// The rename with POSIX semantics (Windows 10 on NTFS) replaces the file while it is open.
// Elsewhere (FAT, older systems, Wine) a file that any handle holds open cannot be replaced: the
// old file is let go first, and taken back when the rename fails, so that this process still
// owns it. Another process that opens the file only to find it owned holds it open for a moment,
// which refuses the rename: it is tried again once the file is owned again and that opener has
// let go.
bool system_rename_over(system_handle handle, const std::string&, const std::string& path,
                        system_handle& replaced) {
  if (rename_open_file(handle_of(handle), path, true, true)) return true;
  for (int attempt = 0;; ++attempt) {
    system_close(replaced);
    replaced = NO_HANDLE;
    if (rename_open_file(handle_of(handle), path, true, false)) return true;
    const DWORD error = GetLastError();
    const HANDLE old = open_shared(path, OPEN_EXISTING);
    if (old == INVALID_HANDLE_VALUE) {
      SetLastError(error);
      return false;
    }
    if (!take_back(old)) {
      CloseHandle(old);
      SetLastError(ERROR_TAKEN_OVER);
      return false;
    }
    replaced = system_handle_of(old);
    const bool held_open = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (!held_open || attempt + 1 == REPLACE_TRIES) {
      SetLastError(error);
      return false;
    }
    Sleep(REPLACE_RETRY_MS);
  }
}

// The renamed file's handle holds the right to rename, which keeps every other program from
// opening the file: it is opened again the ordinary way, and the ownership moves to the new
// handle while that holds the gate, which a taker passes only for a moment.
system_handle system_reopen_renamed(system_handle handle, const std::string& path) {
  const HANDLE reopened = open_shared(path, OPEN_EXISTING);
  if (reopened == INVALID_HANDLE_VALUE) return NO_HANDLE;
  if (!lock_byte(reopened, GATE_LOCK_LOW, true)) {
    system_close(system_handle_of(reopened));
    return NO_HANDLE;
  }
  unlock_byte(handle_of(handle), OWNER_LOCK_LOW);
  const bool owned = lock_byte(reopened, OWNER_LOCK_LOW, false);
  unlock_byte(reopened, GATE_LOCK_LOW);
  if (!owned) {
    system_close(system_handle_of(reopened));
    return NO_HANDLE;
  }
  note_holder(reopened);
  system_close(handle);
  return system_handle_of(reopened);
}

bool system_copy_owner_and_permissions(system_handle from, system_handle to) {
  return take_attributes(handle_of(to), handle_of(from)) &&
         take_security(handle_of(to), handle_of(from));
}

bool system_same_file(system_handle a, system_handle b) {
  return same_file(handle_of(a), handle_of(b));
}

int64_t system_link_count(system_handle handle) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle_of(handle), &information)) return -1;
  return information.nNumberOfLinks;
}

// Windows says who owns a file; who else may write it is its access list's matter, which a
// file's owner alone sets.
bool system_trusted_beside(system_handle side, system_handle file) {
  const std::vector<uint8_t> found = owner_of(handle_of(side));
  if (found.empty()) return false;
  if (found == this_user() || found == administrators()) return true;
  return file != NO_HANDLE && found == owner_of(handle_of(file));
}

// A folder is opened for its names' flush with the rights the flush needs where it may be, else
// only to say that it is there.
system_handle system_open_folder(const std::string& path) {
  for (const DWORD rights : {GENERIC_READ | GENERIC_WRITE, DWORD{FILE_READ_ATTRIBUTES}}) {
    const HANDLE folder = CreateFileW(utf16_of(path).c_str(), rights, SHARE_ALL, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder != INVALID_HANDLE_VALUE) return system_handle_of(folder);
  }
  return NO_HANDLE;
}

// The names of a folder reach the disk with its metadata; a file system that cannot flush a
// folder by itself (FAT, a network share) keeps its names as it can, which is all it offers.
bool system_flush_folder(system_handle folder) {
  FlushFileBuffers(handle_of(folder));
  return true;
}
