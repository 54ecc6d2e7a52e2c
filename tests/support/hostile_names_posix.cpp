// A FIFO, two devices, a folder and a socket.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/hostile_names.h"

#include <gtest/gtest.h>

namespace test_support {

// Makes a FIFO, a socket and a folder under the given folder, and lists them with two devices the
// system already has, each with the refusal expected for it.
bool make_fifo(const std::filesystem::path& path) {
  return ::mkfifo(path.c_str(), 0644) == 0;
}

std::vector<hostile_name> hostile_names(const std::filesystem::path& folder) {
  const std::string fifo = (folder / "fifo").string(), socket_path = (folder / "socket").string();
  // Fails if the name exists already, as the bind below does, so the folder must not hold them
  // yet.
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copying at most one byte less than the array holds keeps the final zero from the initialiser.
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(sock);  // the name stays
  std::filesystem::create_directory(folder / "folder");
  return {{"FIFO", fifo, "is a FIFO, not a file"},
          {"device", "/dev/zero", "is a device, not a file"},
          {"empty device", "/dev/null", "is a device, not a file"},
          {"folder", (folder / "folder").string(), "is a folder, not a file"},
          {"socket", socket_path, "is a socket, not a file"}};
}

}  // namespace test_support
