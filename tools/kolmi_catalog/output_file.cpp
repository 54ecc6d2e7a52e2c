// The file of an export, written under a new name beside it and renamed into place.
#include "tools/kolmi_catalog/output_file.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/utf8_paths.h"

namespace fs = std::filesystem;

// Writes a file under a scratch name beside its target and renames it once whole. The order is
// prepare, then open_stream or a writer using scratch(), then commit; without a successful commit
// the destructor closes the stream and removes the scratch file.
output_file::~output_file() {
  if (stream_) std::fclose(stream_);
  std::error_code ignored;
  if (!scratch_.empty()) fs::remove(path_of(scratch_), ignored);
}

bool output_file::prepare(const std::string& path, std::string* error) {
  std::error_code failed;
  // A name that does not exist yet passes; links are followed.
  const fs::file_status status = fs::status(path_of(path), failed);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    *error = path + ": is no regular file; --output takes the name of a file to write";
    return false;
  }
  path_ = path;
  const fs::path target = path_of(path);
  std::random_device random;
  // In the target's own folder the rename need not cross file systems. For out.csv the name is
  // like .out.csv.123.part.
  scratch_ = utf8_of(target.parent_path() /
                     ("." + utf8_of(target.filename()) + "." + std::to_string(random()) + ".part"));
  return true;
}

std::FILE* output_file::open_stream(std::string* error) {
  stream_ = std::fopen(scratch_.c_str(), "wb");
  if (!stream_)
    *error = path_ + ": cannot be written (" + std::generic_category().message(errno) + ")";
  return stream_;
}

bool output_file::commit(std::string* error) {
  if (stream_) {
    const bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    const bool closed = std::fclose(stream_) == 0;
    // Cleared before the result is judged, so the destructor does not close it again.
    stream_ = nullptr;
    if (!written || !closed) {
      *error = path_ + ": the data could not all be written; the file is as it was";
      return false;
    }
  }
  std::error_code failed;
  fs::rename(path_of(scratch_), path_of(path_), failed);
  if (failed) {
    *error = path_ + ": cannot be replaced (" + failed.message() + "); the file is as it was";
    return false;
  }
  // Empty tells the destructor that nothing is left to remove.
  scratch_.clear();
  return true;
}
