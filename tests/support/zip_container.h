// Zip containers made byte by byte, for the workbooks no library would write: two parts of one
// name, thousands of parts, a part that unpacks to a gigabyte from a megabyte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// A part as the container holds it: its name, its deflated bytes, and the checksum and size of
// what they unpack to (which the test may change, to make the container lie).
struct packed_part {
  std::string name;
  std::string deflated;  // or the bytes themselves, where the part is stored as they are
  uint32_t crc = 0;
  uint64_t size = 0;
  bool stored = false;
};

packed_part packed(const std::string& name, const std::string& bytes);
// The part's bytes as they are, unpacked, as a fuzz target makes thousands of containers a second.
packed_part stored(const std::string& name, const std::string& bytes);

// A part that unpacks to `head`, `count` copies of `filler`, then `tail`, deflated without ever
// being held whole: a gigabyte of blanks packs into about a megabyte, as a zip bomb's does.
// `count` stays below 4 GiB, which the container's plain sizes hold.
packed_part packed_repeating(const std::string& name, const std::string& head, char filler,
                             uint64_t count, const std::string& tail);

// The container of the parts in their order, names as given.
std::string zip_container(const std::vector<packed_part>& parts);

}  // namespace test_support
