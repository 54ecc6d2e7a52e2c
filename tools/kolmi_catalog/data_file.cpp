// The data an import reads, whole, in memory.
#include "tools/kolmi_catalog/data_file.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/utf8_paths.h"
#include "tools/kolmi_catalog/exchange/exchange.h"

namespace {

// The most data an import reads: a whole catalog with its raw bytes, in the most verbose of the
// formats, holds less. Anything longer is no catalog's data, and is not held in memory.
constexpr std::size_t MOST_DATA_BYTES = std::size_t{512} << 20;

bool too_long(std::size_t bytes, std::string* error) {
  if (bytes <= MOST_DATA_BYTES) return false;
  *error = "more than 512 MiB, more than the data of any catalog";
  return true;
}

// Appends what is left of `in` to `text`.
bool read_rest(std::istream& in, std::string& text, std::string* error) {
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    if (too_long(text.size() + static_cast<std::size_t>(in.gcount()), error)) return false;
    text.append(block, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) *error = "cannot be read";
  return !in.bad();
}

}  // namespace

bool read_data(const std::string& path, std::string& text, std::string* error) {
  if (path == "-") {
    if (!read_rest(std::cin, text, error)) return false;
    text.reserve(text.size() + DATA_SPARE_ROOM);
    return true;
  }
  std::error_code failed;
  *error = "cannot be read";
  if (std::filesystem::is_directory(path_of(path), failed)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // A file of known size is read in one piece into room made for it once; what it grows by
  // meanwhile still follows.
  const auto size = std::filesystem::file_size(path_of(path), failed);
  if (!failed) {
    if (too_long(static_cast<std::size_t>(size), error)) return false;
    text.reserve(static_cast<std::size_t>(size) + DATA_SPARE_ROOM);
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (!read_rest(in, text, error)) return false;
  text.reserve(text.size() + DATA_SPARE_ROOM);
  return true;
}
