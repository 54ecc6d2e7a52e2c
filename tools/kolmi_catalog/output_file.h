// A file an export writes with --output, put in place whole: the data goes into a new file beside
// it, which takes the name only once all of it is written, so a full disk or a failure half-way
// leaves the file that was there, or none, never one cut short.
#pragma once

#include <cstdio>
#include <string>

class output_file {
 public:
  output_file() = default;
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;
  ~output_file();  // removes the new file when it was not put in place

  // Names the new file beside `path`; false and *error when `path` names something other than a
  // regular file, such as a folder.
  bool prepare(const std::string& path, std::string* error);
  // The new file's name, for a writer that makes the file by its name.
  const std::string& scratch() const { return scratch_; }
  // The new file, opened for writing; null and *error when it cannot be made.
  std::FILE* open_stream(std::string* error);
  // Puts the new file in place of `path`; false and *error, the new file removed, when the data
  // could not all be written or the new file cannot take the name.
  bool commit(std::string* error);

 private:
  std::string path_, scratch_;
  std::FILE* stream_ = nullptr;
};
