// The executable's own path, as the kernel gives it, so that the program finds its installed
// data wherever the installation was put.
#include <unistd.h>

#include <string>

#include "platform/data_files.h"

std::string executable_path() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

std::string executable_folder() {
  const std::string path = executable_path();
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}
