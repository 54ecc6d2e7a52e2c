// The spreadsheet programs run through the shell, each with its output kept in a log file.
#include "tests/support/spreadsheet_programs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace test_support {

namespace {

std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

fs::path office_convert(const fs::path& profile, const fs::path& input, const std::string& target,
                        const std::string& csv_options, const fs::path& folder) {
  const std::string extension = target.substr(0, target.find(':'));
  const fs::path output = folder / (input.stem().string() + "." + extension);
  // A home of its own too: soffice writes there, and CI's may be missing or read-only.
  std::string command = "HOME='" + profile.parent_path().string() +
                        "' timeout 240 soffice -env:UserInstallation=file://" + profile.string() +
                        " --headless --norestore";
  if (!csv_options.empty()) command += " --infilter='CSV:" + csv_options + "'";
  command += " --convert-to '" + target + "' --outdir '" + folder.string() + "' '" +
             input.string() + "' > '" + (folder / "soffice.log").string() + "' 2>&1";
  for (int attempt = 0; attempt < 3 && !fs::exists(output); ++attempt) std::system(command.c_str());
  return output;
}

bool gnumeric_convert(const fs::path& input, const fs::path& output) {
  // gnumeric keeps its settings in the home folder: one of the test's own.
  const std::string command = "HOME='" + output.parent_path().string() +
                              "' timeout 240 ssconvert '" + input.string() + "' '" +
                              output.string() + "' > '" +
                              (output.parent_path() / "ssconvert.log").string() + "' 2>&1";
  return std::system(command.c_str()) == 0 && fs::exists(output);
}

bool run_python(const std::string& script, const std::string& arguments, const fs::path& folder,
                std::string* said) {
  const fs::path file = folder / "script.py", log = folder / "python.log";
  std::ofstream(file) << script;
  const std::string command = "cd '" + folder.string() + "' && timeout 240 /usr/bin/python3 '" +
                              file.string() + "' " + arguments + " > '" + log.string() + "' 2>&1";
  const bool ran = std::system(command.c_str()) == 0;
  *said = file_text(log);
  return ran;
}

}  // namespace test_support
