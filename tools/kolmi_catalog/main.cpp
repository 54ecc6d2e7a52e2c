// kolmi-catalog: list, show, check, repair, export and import catalogs from the command line.
#include <CLI/CLI.hpp>

#include "tools/kolmi_catalog/catalog_commands.h"

int main(int argc, char** argv) {
  CLI::App app{"List, show, check, repair, export and import the catalogs of the kolmi editor."};
  app.set_version_flag("--version", "kolmi-catalog " KOLMI_VERSION);
  app.require_subcommand(1);

  std::string file;
  std::vector<std::string> files;
  std::string format, from;
  int64_t number = 0;
  bool raw = false, force = false;
  std::optional<std::string> platform;
  std::optional<int> category;

  auto* list = app.add_subcommand("list", "One line a record, as the editor's list shows it");
  list->add_option("FILE", file, "catalog file")->required();
  auto* show = app.add_subcommand("show", "One record whole, its 32 comment lines included");
  show->add_option("FILE", file, "catalog file")->required();
  show->add_option("N", number, "record number, from 1")->required();
  auto* check = app.add_subcommand("check", "Report what a reader of the catalogs would trip on");
  check->add_option("FILE", files, "catalog files")->required();
  std::optional<std::string> output;
  auto* repair = app.add_subcommand(
      "repair", "Mend a damaged count, a cut last record and unterminated texts");
  repair->add_option("FILE", file, "catalog file; the original is kept as FILE.damaged")
      ->required();
  repair->add_option("--output", output, "write the mended catalog here instead");
  auto* exporting = app.add_subcommand("export", "Every field of every record as JSON or CSV");
  exporting->add_option("FILE", file, "catalog file")->required();
  exporting->add_option("--format", format, "json or csv")
      ->required()
      ->check(CLI::IsMember({"json", "csv"}));
  exporting->add_flag("--raw", raw, "add the exact bytes of each record");
  auto* importing = app.add_subcommand("import", "Build a catalog from JSON or CSV data");
  importing->add_option("FILE", file, "catalog file to write")->required();
  importing->add_option("--from", from, "DATA.json or DATA.csv")->required();
  importing->add_option("--platform", platform, "dos or windows (else from the file name)")
      ->check(CLI::IsMember({"dos", "windows"}));
  importing->add_option("--category", category, "1 to 15 (else from the file name)")
      ->check(CLI::Range(1, 15));
  importing->add_flag("--force", force, "replace an existing catalog");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    const int code = app.exit(failure);
    return code == 0 ? 0 : EXIT_USAGE;
  }

  if (*list) return list_command(file);
  if (*show) return show_command(file, number);
  if (*check) return check_command(files);
  if (*repair) return repair_command(file, output);
  if (*exporting) return export_command(file, format, raw);
  import_options options{file, from, platform, category, force};
  return import_command(options);
}
