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
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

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

// --- What a file has beyond its bytes ----------------------------------------------------------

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
  const DWORD attributes = GetFileAttributesW(utf16_of(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (system_error_is(system_last_error(), system_failure::not_found))
      return regular_open::missing;
    reason = system_error_text(system_last_error());
    return regular_open::failed;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    reason = std::strerror(EISDIR);
    return regular_open::not_a_file;
  }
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

// A file made like another is opened with the right to give it the other's access list.
system_handle system_open_or_create(const std::string& path, new_file_access access, system_handle,
                                    bool& created) {
  created = !system_exists(path);
  const DWORD rights =
      DELETE | (access == new_file_access::as_file_like ? READ_CONTROL | WRITE_DAC : 0);
  return system_handle_of(open_shared(path, OPEN_ALWAYS, rights));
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

bool system_read_file(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path_of(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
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

bool system_exists(const std::string& path) {
  return GetFileAttributesW(utf16_of(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool system_remove(const std::string& path) {
  return DeleteFileW(utf16_of(path).c_str()) != 0;
}

// A hard link, which NTFS gives and FAT refuses; it never replaces a file of that name.
bool system_link(const std::string& path, const std::string& name) {
  return CreateHardLinkW(utf16_of(name).c_str(), utf16_of(path).c_str(), nullptr) != 0;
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

// The names of a folder reach the disk with its metadata; a file system that cannot flush a
// folder by itself (FAT, a network share) keeps its names as it can, which is all it offers.
bool system_flush_folder(const std::string& folder) {
  const HANDLE handle =
      CreateFileW(utf16_of(folder).c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    FlushFileBuffers(handle);
    CloseHandle(handle);
  }
  return true;
}
