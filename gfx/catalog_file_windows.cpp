// The catalog file layer on Windows. Ownership is an exclusive lock on the last byte a file can
// have, far past any data (a lock on Windows keeps every other handle from the bytes it covers),
// so it ends with the process however it ends and leaves no file in the folder. Every handle
// shares deletion, so that a new content can take the catalog's name while the catalog is open:
// a replacement is a new file in the same folder, locked before it is renamed onto the catalog
// by its own handle, then opened again as the catalog (see hand_over). A patch in place is
// protected by the same undo record as on the other systems.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "gfx/catalog_file.h"
#include "gfx/catalog_file_hooks.h"
#include "gfx/catalog_undo_record.h"

struct catalog_file {
  HANDLE handle;
  std::string path;
  std::string error;
};

namespace {

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD OWNER_LOCK_LOW = 0xFFFFFFFEu;
constexpr DWORD OWNER_LOCK_HIGH = 0x7FFFFFFFu;
// The rename that takes flags (Windows 10 and later); the compiler's headers name it only for
// newer targets than they assume.
constexpr auto FILE_RENAME_INFO_EX = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

std::string system_text(DWORD error) {
  return std::system_category().message(static_cast<int>(error));
}

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
  return text;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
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

// --- System calls, each seen by the recorder ---------------------------------------------------

bool write_all_at(HANDLE handle, const std::string& path, int64_t offset, const uint8_t* bytes,
                  std::size_t count) {
  std::size_t torn_bytes = 0;
  if (!catalog_file_write_allowed(offset, count, torn_bytes)) {
    if (torn_bytes > 0) {
      const auto kept = static_cast<DWORD>(torn_bytes);
      OVERLAPPED at = at_offset(offset);
      DWORD written = 0;
      if (WriteFile(handle, bytes, kept, &written, &at) && written == kept &&
          catalog_file_recorder() != nullptr)
        catalog_file_recorder()->wrote(path, offset, bytes, kept);
    }
    SetLastError(ERROR_DISK_FULL);
    return false;
  }
  while (count > 0) {
    OVERLAPPED at = at_offset(offset);
    DWORD written = 0;
    if (!WriteFile(handle, bytes, chunk_of(count), &written, &at)) return false;
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    if (catalog_file_recorder() != nullptr) catalog_file_recorder()->wrote(path, offset, bytes, written);
    bytes += written;
    offset += written;
    count -= written;
  }
  return true;
}

bool read_all_at(HANDLE handle, int64_t offset, uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    OVERLAPPED at = at_offset(offset);
    DWORD got = 0;
    if (!ReadFile(handle, bytes, chunk_of(count), &got, &at)) return false;
    if (got == 0) {
      SetLastError(ERROR_HANDLE_EOF);
      return false;
    }
    bytes += got;
    offset += got;
    count -= got;
  }
  return true;
}

bool flush_data(HANDLE handle, const std::string& path) {
  if (!FlushFileBuffers(handle)) return false;
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->flushed(path);
  return true;
}

int64_t length_of(HANDLE handle) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(handle, &size) ? size.QuadPart : -1;
}

bool resize(HANDLE handle, const std::string& path, int64_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  if (!SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end)) return false;
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->resized(path, length);
  return true;
}

// The names of a folder reach the disk with its metadata; a file system that cannot flush a
// folder by itself (FAT, a network share) keeps its names as it can, which is all it offers.
bool flush_folder(const std::string& folder) {
  const HANDLE handle =
      CreateFileW(wide(folder).c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    FlushFileBuffers(handle);
    CloseHandle(handle);
  }
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->folder_flushed(folder);
  return true;
}

bool remove_name(const std::string& path) {
  if (!DeleteFileW(wide(path).c_str()))
    return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->removed(path);
  return true;
}

bool exists(const std::string& path) {
  return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Gives the open file `handle` the name `target`, by the rename with POSIX semantics or by the
// classic one.
bool rename_open_file(HANDLE handle, const std::string& target, bool replace, bool posix_semantics) {
  const std::wstring name = wide(target);
  std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, name.c_str(), name.size() * sizeof(wchar_t));
  const auto size = static_cast<DWORD>(buffer.size());
  if (!posix_semantics) {
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    return SetFileInformationByHandle(handle, FileRenameInfo, info, size) != 0;
  }
  info->Flags = FILE_RENAME_FLAG_POSIX_SEMANTICS | (replace ? FILE_RENAME_FLAG_REPLACE_IF_EXISTS : 0);
  return SetFileInformationByHandle(handle, FILE_RENAME_INFO_EX, info, size) != 0;
}

// --- Ownership --------------------------------------------------------------------------------

bool take_ownership(HANDLE handle) {
  OVERLAPPED at{};
  at.Offset = OWNER_LOCK_LOW;
  at.OffsetHigh = OWNER_LOCK_HIGH;
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

catalog_open_result refused(catalog_open_status status, std::string reason = {}) {
  catalog_open_result result;
  result.status = status;
  result.reason = std::move(reason);
  return result;
}

catalog_open_result opened(HANDLE handle, const std::string& path) {
  catalog_open_result result;
  result.status = catalog_open_status::opened;
  result.file = new catalog_file{handle, path, {}};
  return result;
}

// Only a side file is opened with the right to rename it: a handle with that right keeps every
// other program from opening the file the ordinary way, which shares no deletion.
HANDLE open_shared(const std::string& path, DWORD disposition, DWORD rename_right = 0) {
  return CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE | rename_right, SHARE_ALL,
                     nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void let_go_of_ownership(HANDLE handle) {
  OVERLAPPED at{};
  at.Offset = OWNER_LOCK_LOW;
  at.OffsetHigh = OWNER_LOCK_HIGH;
  UnlockFileEx(handle, 0, 1, 0, &at);
}

// A side file that has just become the catalog is opened again the ordinary way, and the
// ownership moves to that handle. The moment between the side file's letting go and the new
// handle's taking is the only one in which another process could take the catalog over; it
// would then own a catalog whose change is complete.
HANDLE hand_over(HANDLE side, const std::string& path) {
  const HANDLE catalog = open_shared(path, OPEN_EXISTING);
  if (catalog == INVALID_HANDLE_VALUE) return catalog;
  let_go_of_ownership(side);
  if (!take_ownership(catalog)) {
    CloseHandle(catalog);
    SetLastError(ERROR_LOCK_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  CloseHandle(side);
  return catalog;
}

// Opens `path` for reading and writing, refusing all but a file on a disk, and takes its lock
// without waiting.
catalog_open_result open_owned(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return refused(catalog_open_status::missing);
    return refused(catalog_open_status::failed, system_text(error));
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return refused(catalog_open_status::not_a_file, std::strerror(EISDIR));
  const HANDLE handle = open_shared(path, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return refused(catalog_open_status::missing);
    return refused(catalog_open_status::failed, system_text(error));
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return refused(catalog_open_status::not_a_file, "a device, not a file");
  }
  if (!take_ownership(handle)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    // The system does not say which process holds a lock.
    if (error == ERROR_LOCK_VIOLATION) return refused(catalog_open_status::held);
    return refused(catalog_open_status::failed, system_text(error));
  }
  return opened(handle, path);
}

// A side file of `path` (new content or undo), created empty and locked; a leftover of an
// interrupted change is emptied and reused. INVALID_HANDLE_VALUE with the error set when it cannot
// be had.
HANDLE open_side_file(const std::string& side) {
  const bool existed = exists(side);
  const HANDLE handle = open_shared(side, OPEN_ALWAYS, DELETE);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  if (!take_ownership(handle)) {
    CloseHandle(handle);
    SetLastError(ERROR_LOCK_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  if (!existed && catalog_file_recorder() != nullptr) catalog_file_recorder()->created(side);
  if (!resize(handle, side, 0)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

// --- The undo record ---------------------------------------------------------------------------

bool apply_undo_record(catalog_file* file, const std::vector<uint8_t>& record) {
  int64_t length = 0;
  const auto restore = [&](int64_t offset, const uint8_t* bytes, std::size_t size) {
    return write_all_at(file->handle, file->path, offset, bytes, size);
  };
  if (!restore_undo_record(record, restore, &length)) return false;
  const int64_t now = length_of(file->handle);
  if (now < 0) return false;
  if (now > length && !resize(file->handle, file->path, length)) return false;
  return flush_data(file->handle, file->path);
}

bool read_whole(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(std::filesystem::path(wide(path)), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// What an owner interrupted by a crash left beside the catalog: an unfinished new content (the
// catalog itself was never touched by it) goes; an undo record is played back, then goes.
bool recover_leftovers(catalog_file* file) {
  bool changed = false;
  const std::string new_content = file->path + NEW_CONTENT_SUFFIX;
  if (exists(new_content)) {
    if (!remove_name(new_content)) return false;
    changed = true;
  }
  const std::string undo = file->path + UNDO_SUFFIX;
  std::vector<uint8_t> record;
  if (exists(undo)) {
    if (!read_whole(undo, record)) return false;
    if (undo_record_checks(record) && !apply_undo_record(file, record)) return false;
    if (!remove_name(undo)) return false;
    changed = true;
  }
  return !changed || flush_folder(folder_of(file->path));
}

}  // namespace

catalog_open_result catalog_file_open(const std::string& path) {
  catalog_open_result result = open_owned(path);
  if (result.file != nullptr && !recover_leftovers(result.file)) {
    result.reason = "cannot finish an interrupted change: " + system_text(GetLastError());
    catalog_file_close(result.file);
    result.file = nullptr;
    result.status = catalog_open_status::failed;
  }
  return result;
}

catalog_open_result catalog_file_create(const std::string& path, const uint8_t* bytes, std::size_t count) {
  const std::string side = path + NEW_CONTENT_SUFFIX;
  const HANDLE handle = open_side_file(side);
  if (handle == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_LOCK_VIOLATION) return refused(catalog_open_status::held);
    return refused(catalog_open_status::failed, system_text(GetLastError()));
  }
  // Written and flushed under a side name, then renamed without replacing, which fails when the
  // name exists; the open handle, with its lock, becomes the catalog's.
  const bool written = write_all_at(handle, side, 0, bytes, count) && flush_data(handle, side);
  const DWORD write_error = GetLastError();
  const bool named = written && rename_open_file(handle, path, false, false);
  const DWORD name_error = GetLastError();
  if (!named) {
    CloseHandle(handle);
    remove_name(side);
    if (written && (name_error == ERROR_ALREADY_EXISTS || name_error == ERROR_FILE_EXISTS))
      return refused(catalog_open_status::exists);
    return refused(catalog_open_status::failed, system_text(written ? name_error : write_error));
  }
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->renamed(side, path);
  flush_folder(folder_of(path));
  const HANDLE catalog = hand_over(handle, path);
  if (catalog == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    return refused(catalog_open_status::failed, system_text(error));
  }
  return opened(catalog, path);
}

void catalog_file_close(catalog_file* file) {
  if (file == nullptr) return;
  if (file->handle != INVALID_HANDLE_VALUE) CloseHandle(file->handle);
  delete file;
}

const std::string& catalog_file_path(const catalog_file* file) { return file->path; }
const std::string& catalog_file_error(const catalog_file* file) { return file->error; }

int64_t catalog_file_length(catalog_file* file) {
  const int64_t length = length_of(file->handle);
  if (length < 0) file->error = system_text(GetLastError());
  return length;
}

bool catalog_file_read_at(catalog_file* file, int64_t offset, uint8_t* bytes, std::size_t count) {
  if (offset < 0) return false;
  if (read_all_at(file->handle, offset, bytes, count)) return true;
  file->error = GetLastError() == ERROR_HANDLE_EOF ? "the file ends before" : system_text(GetLastError());
  return false;
}

bool catalog_file_write_at(catalog_file* file, int64_t offset, const uint8_t* bytes, std::size_t count) {
  if (offset >= 0 && write_all_at(file->handle, file->path, offset, bytes, count)) return true;
  file->error = system_text(GetLastError());
  return false;
}

bool catalog_file_make_durable(catalog_file* file) {
  if (flush_data(file->handle, file->path)) return true;
  file->error = system_text(GetLastError());
  return false;
}

// The undo record is on the disk under its name before the catalog is touched, and its name is
// gone before the patch counts as done, so a record found at open always belongs to a patch that
// did not finish.
bool catalog_file_patch(catalog_file* file, const catalog_patch* patches, std::size_t count) {
  const std::string folder = folder_of(file->path);
  const std::string undo = file->path + UNDO_SUFFIX;
  const int64_t length = catalog_file_length(file);
  std::vector<uint8_t> record;
  const auto read_old = [&](int64_t offset, uint8_t* bytes, std::size_t size) {
    return read_all_at(file->handle, offset, bytes, size);
  };
  if (length < 0 || !build_undo_record(patches, count, length, read_old, record)) {
    file->error = system_text(GetLastError());
    return false;
  }
  const HANDLE undo_handle = open_side_file(undo);
  if (undo_handle == INVALID_HANDLE_VALUE) {
    file->error = system_text(GetLastError());
    return false;
  }
  const bool saved = write_all_at(undo_handle, undo, 0, record.data(), record.size()) &&
                     flush_data(undo_handle, undo) && flush_folder(folder);
  const DWORD save_error = GetLastError();
  CloseHandle(undo_handle);
  if (!saved) {
    file->error = system_text(save_error);
    remove_name(undo);
    return false;
  }
  bool patched = true;
  for (std::size_t i = 0; i < count && patched; ++i)
    patched = write_all_at(file->handle, file->path, patches[i].offset, patches[i].bytes,
                           patches[i].count);
  patched = patched && flush_data(file->handle, file->path);
  if (!patched) {
    // A refused write (a full disk) must not leave a half patch: the record puts it back.
    file->error = system_text(GetLastError());
    if (!apply_undo_record(file, record)) return false;  // the record stays for the next open
  }
  return remove_name(undo) && flush_folder(folder) && patched;
}

// The new file takes the folder's permissions, as every new file on Windows does; the catalog's
// hidden and archive attributes go over to it (a read-only catalog is never opened to change).
bool catalog_file_replace(catalog_file* file, const catalog_piece* pieces, std::size_t count) {
  const DWORD attributes = GetFileAttributesW(wide(file->path).c_str());
  const std::string side = file->path + NEW_CONTENT_SUFFIX;
  const HANDLE handle = open_side_file(side);
  if (handle == INVALID_HANDLE_VALUE) {
    file->error = system_text(GetLastError());
    return false;
  }
  auto give_up = [&](DWORD error) {
    file->error = system_text(error);
    CloseHandle(handle);
    remove_name(side);
    return false;
  };
  std::vector<uint8_t> block(catalog_file_copy_block_bytes());
  int64_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const catalog_piece& piece = pieces[i];
    if (piece.bytes != nullptr) {
      if (!write_all_at(handle, side, at, piece.bytes, static_cast<std::size_t>(piece.length)))
        return give_up(GetLastError());
      at += piece.length;
      continue;
    }
    for (int64_t done = 0; done < piece.length;) {
      const auto step = static_cast<std::size_t>(
          std::min<int64_t>(piece.length - done, static_cast<int64_t>(block.size())));
      if (!read_all_at(file->handle, piece.source_offset + done, block.data(), step))
        return give_up(GetLastError());
      if (!write_all_at(handle, side, at, block.data(), step)) return give_up(GetLastError());
      done += static_cast<int64_t>(step);
      at += static_cast<int64_t>(step);
    }
  }
  if (!flush_data(handle, side)) return give_up(GetLastError());
  // The rename with POSIX semantics (Windows 10 on NTFS) replaces the catalog while it is open.
  // Elsewhere a file that is open cannot be replaced: the old catalog is let go first, and taken
  // back when the rename fails, so that this process still owns it.
  if (!rename_open_file(handle, file->path, true, true)) {
    CloseHandle(file->handle);
    file->handle = INVALID_HANDLE_VALUE;
    if (!rename_open_file(handle, file->path, true, false)) {
      const DWORD error = GetLastError();
      const HANDLE old = open_shared(file->path, OPEN_EXISTING);
      if (old != INVALID_HANDLE_VALUE && take_ownership(old))
        file->handle = old;
      else if (old != INVALID_HANDLE_VALUE)
        CloseHandle(old);
      return give_up(error);
    }
  }
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->renamed(side, file->path);
  // The old file, now nameless, is let go once the new one is owned.
  const HANDLE catalog = hand_over(handle, file->path);
  if (catalog == INVALID_HANDLE_VALUE) {
    file->error = system_text(GetLastError());
    CloseHandle(handle);
    return false;
  }
  if (file->handle != INVALID_HANDLE_VALUE) CloseHandle(file->handle);
  file->handle = catalog;
  constexpr DWORD KEPT = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & KEPT) != 0)
    SetFileAttributesW(wide(file->path).c_str(), attributes & KEPT);
  flush_folder(folder_of(file->path));
  return true;
}

// A hard link, which NTFS gives and FAT refuses; it never replaces a file of that name.
bool catalog_file_keep_as(catalog_file* file, const std::string& name) {
  if (!CreateHardLinkW(wide(name).c_str(), wide(file->path).c_str(), nullptr)) {
    file->error = system_text(GetLastError());
    return false;
  }
  if (catalog_file_recorder() != nullptr) catalog_file_recorder()->linked(file->path, name);
  return flush_folder(folder_of(name));
}

