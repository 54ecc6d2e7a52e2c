// The spreadsheets and data programs that users edit catalogs' exports with, run headless on a
// file: LibreOffice's Calc (soffice), gnumeric's ssconvert, and Python scripts with pandas and
// openpyxl run by Debian's own interpreter. Linux programs: tests that use them are Linux-only.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// Converts `input` into `folder` as soffice's `--convert-to target`, reading CSV with the filter
// options `csv_options`, with the profile folder `profile` (and a home beside it). The first
// start of a new profile can end without converting, and a busy machine makes soffice slow to
// start: it is tried again, with time to spare. The converted file's name.
std::filesystem::path office_convert(const std::filesystem::path& profile,
                                     const std::filesystem::path& input, const std::string& target,
                                     const std::string& csv_options,
                                     const std::filesystem::path& folder);

// Converts `input` to `output` with gnumeric's ssconvert, by their extensions; false when it fails.
bool gnumeric_convert(const std::filesystem::path& input, const std::filesystem::path& output);

// Runs the Python `script` with Debian's /usr/bin/python3 (whose pandas and openpyxl the setup
// installs) and the given arguments, in the folder of the first; its output and errors, when it
// fails, in *said.
bool run_python(const std::string& script, const std::string& arguments,
                const std::filesystem::path& folder, std::string* said);

}  // namespace test_support
