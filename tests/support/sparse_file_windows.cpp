// NTFS keeps holes only in a file marked sparse first; a file grown without the mark gets every
// byte on the disk.
#include <windows.h>
#include <winioctl.h>

#include "tests/support/sparse_file.h"

namespace test_support {

bool grow_sparse(const std::filesystem::path& path, std::uintmax_t length) {
  const HANDLE file = CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD returned = 0;
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(length);
  const bool grown =
      DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr) &&
      SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return grown;
}

}  // namespace test_support
