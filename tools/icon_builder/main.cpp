// icon_builder ASSETS_FOLDER OUTPUT_FILE: lays the art into the picture of the icon file and
// writes it as a PCX file. The file appears whole or not at all, so a failed build never leaves
// a truncated icon file for the program to load.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "tools/icon_builder/icon_sheet.h"
#include "tools/icon_builder/pcx_encoder.h"

namespace {

bool write_whole(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path partial = path;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::fprintf(stderr, "icon_builder: cannot write %s\n", partial.string().c_str());
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) {
    std::fprintf(stderr, "icon_builder: cannot move %s to %s: %s\n", partial.string().c_str(), path.string().c_str(),
                 error.message().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icon_builder ASSETS_FOLDER OUTPUT_FILE\n");
    return 2;
  }
  const std::filesystem::path assets = argv[1];
  try {
    const auto palette = icon_builder::read_palette_file(assets / "palette.txt");
    const auto sheet = icon_builder::assemble_sheet(assets, palette);
    return write_whole(argv[2], icon_builder::encode_pcx(sheet, palette.rgb)) ? 0 : 1;
  } catch (const icon_builder::art_error& error) {
    std::fprintf(stderr, "icon_builder: %s\n", error.what());
    return 1;
  }
}
