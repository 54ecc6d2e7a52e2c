// kolmi-catalog as shells use it: several files at once, data from a pipe, and the built tool's
// answers to what it cannot do, each with its exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/catalog_fixture.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/small_disk.h"
#include "tests/support/system_abilities.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/install_file.h"
#include "tools/kolmi_catalog/listing.h"

namespace {

using kolmi_catalog_fixture::built;
using kolmi_catalog_fixture::capture;
using kolmi_catalog_fixture::captured;
using kolmi_catalog_fixture::editor_like_catalog;
using kolmi_catalog_fixture::exporting;
using kolmi_catalog_fixture::importing;

// Two catalogs in a folder: the fixture as CD_D05.dat, and one record named "Solo" as CD_W02.dat.
struct two_catalogs {
  test_support::scratch_folder scratch{"kolmi_catalog_two"};
  std::string first = scratch.path("CD_D05.dat"), second = scratch.path("CD_W02.dat");
  two_catalogs() {
    catalog_data data;
    data.records.emplace_back().Nombre = "Solo";
    std::string error;
    EXPECT_TRUE(install_catalog_file(first, editor_like_catalog().bytes, false, &error)) << error;
    EXPECT_TRUE(install_catalog_file(second, built(data, 2, 2), false, &error)) << error;
  }
  std::string listing(const std::string& file) const {
    std::string error;
    return list_catalog(*read_catalog_image(file, &error));
  }
};

}  // namespace

TEST(KolmiCatalogSeveralFiles, ListAndShowNameTheFileOfEachLine) {
  const two_catalogs catalogs;
  const captured listed = capture([&] { return list_command({catalogs.first, catalogs.second}); });
  EXPECT_EQ(listed.status, EXIT_OK);
  EXPECT_TRUE(listed.out.starts_with(catalogs.first + "\t1\tPrograma ")) << listed.out;
  EXPECT_NE(listed.out.find("\n" + catalogs.second + "\t1\tSolo\t"), std::string::npos);

  const captured shown = capture([&] {
    return show_command({catalogs.first, catalogs.second}, 2);
  });
  EXPECT_EQ(shown.status, EXIT_USAGE);  // the second has no record 2; the first is still shown
  EXPECT_TRUE(shown.out.starts_with(catalogs.first + "\tRegistro:      2\n")) << shown.out;
  EXPECT_NE(shown.err.find("CD_W02.dat: no record 2 (records 1 to 1)"), std::string::npos);
}

// The data of several catalogs goes back into each of them: each import takes the records of
// its own file.
TEST(KolmiCatalogSeveralFiles, AnExportOfSeveralImportsBackIntoEach) {
  const two_catalogs catalogs;
  for (const char* format : {"csv", "json", "xlsx"}) {
    SCOPED_TRACE(format);
    export_options options = exporting(catalogs.first, format);
    options.files.push_back(catalogs.second);
    const captured exported = capture([&] { return export_command(options); });
    ASSERT_EQ(exported.status, EXIT_OK) << exported.err;
    const std::string data = catalogs.scratch.write(std::string("both.") + format, exported.out);
    for (const std::string& target : {catalogs.first, catalogs.second}) {
      const std::string copy =
          catalogs.scratch.path("copy") + "/" + std::filesystem::path(target).filename().string();
      std::filesystem::create_directories(catalogs.scratch.path("copy"));
      ASSERT_EQ(import_command(importing(copy, data, true)), EXIT_OK);
      EXPECT_EQ(catalogs.listing(copy), catalogs.listing(target));
    }
    const captured refused = capture(
        [&] { return import_command(importing(catalogs.scratch.path("CD_D09.dat"), data)); });
    EXPECT_EQ(refused.status, EXIT_FOUND_PROBLEMS);
    EXPECT_NE(refused.err.find("cd_d09.dat"), std::string::npos) << refused.err;
  }
}

// Data piped in is told apart by its first bytes: a zip container, an object, else CSV; a byte
// order mark, as editors on Windows save UTF-8, may stand in front.
TEST(KolmiCatalogPipes, ImportReadsStandardInputInEveryFormat) {
  const two_catalogs catalogs;
  for (const std::string format : {"csv", "json", "xlsx", "json with a byte order mark"}) {
    SCOPED_TRACE(format);
    const captured exported =
        capture([&] { return export_command(exporting(catalogs.first, format.substr(0, 4))); });
    ASSERT_EQ(exported.status, EXIT_OK);
    std::istringstream piped((format.size() > 4 ? "\xEF\xBB\xBF" : "") + exported.out);
    std::streambuf* const keyboard = std::cin.rdbuf(piped.rdbuf());
    const std::string target = catalogs.scratch.path("CD_D01.dat");
    const int status = import_command(importing(target, "-", true, 5));
    std::cin.rdbuf(keyboard);
    ASSERT_EQ(status, EXIT_OK);
    EXPECT_EQ(catalogs.listing(target), catalogs.listing(catalogs.first));
  }
}

// The built tool, as a shell runs it: standard input closed, each answer with its status.
TEST(KolmiCatalogProgram, AnswersWithTheDocumentedExitStatus) {
  const test_support::scratch_folder scratch("kolmi_catalog_program");
  const std::string text = scratch.write("README.md", "# kolmi\n\n" + std::string(2000, 'x'));
  // Longer than any catalog's data: refused by its size, before it is read (a sparse file).
  const std::string huge = scratch.write("huge.json", "{");
  std::filesystem::resize_file(huge, std::uintmax_t{513} << 20);
  const std::string catalog = scratch.path("CD_D05.dat");
  std::string error;
  ASSERT_TRUE(install_catalog_file(catalog, editor_like_catalog().bytes, false, &error)) << error;
  const std::string tool = kolmi_catalog_fixture::built_tool();
  struct run {
    std::vector<std::string> arguments;
    int status;
    const char* said;  // on standard output for status 0, else on standard error
  } runs[] = {
      {{"frobnicate"},
       EXIT_USAGE,
       "kolmi-catalog: 'frobnicate' is not a command; the commands are list, show, check, repair, "
       "export, import, diff, text, merge, git-setup, deleted, restore"},
      {{"list", text}, EXIT_NOT_A_CATALOG, "README.md: not a catalog: its header counts"},
      {{"export", "--format", "csv", text}, EXIT_NOT_A_CATALOG, "not a catalog"},
      {{"--help"}, EXIT_OK, "Exit status:\n  0  done\n  1  check found"},
      {{"export", "--help"}, EXIT_OK, "--separator"},
      {{"export", "--format", "csv", "--separator", "semicolon", catalog},
       EXIT_OK,
       "\"number\";\"Nombre\";"},
      {{"export", "--format", "csv", "--separator", "tab", catalog},
       EXIT_OK,
       "\"number\"\t\"Nombre\"\t"},
      {{"export", "--format", "csv", "--separator", ";", catalog}, EXIT_OK, "\"number\";"},
      {{"import", "--help"}, EXIT_OK, "--encoding"},
      {{"import", "CD_D01.dat", "--from", huge},
       EXIT_USAGE,
       "huge.json: more than 512 MiB, more than the data of any catalog"},
  };
  for (const run& one : runs) {
    std::vector<std::string> arguments = one.arguments;
    std::string command_line;
    for (const std::string& argument : arguments) command_line += " " + argument;
    SCOPED_TRACE(command_line);
    arguments.insert(arguments.begin(), tool);
    program_runner::running_program program(scratch.root(), {}, std::move(arguments));
    const program_runner::finished ended = program.wait();
    EXPECT_EQ(ended.exit_code, one.status);
    const std::string& whole = one.status == EXIT_OK ? ended.standard_output : ended.standard_error;
    EXPECT_NE(whole.find(one.said), std::string::npos) << whole;
  }
}

// Catalogs copied from DOS media have upper-case names. Each command finds the catalog named in
// any letter case, reads its platform and category from that name, and writes it in place under
// its own spelling: no second catalog appears beside it for the editor to open instead.
TEST(KolmiCatalogNames, EachCommandFindsACatalogNamedInAnyCase) {
  // Records of DOS catalogs of the categories given, as if moved into CD_D01 from theirs.
  const auto catalog_of = [](std::vector<std::pair<const char*, int>> records) {
    catalog_data data;
    for (const auto& [name, category] : records) data.records.emplace_back().Nombre = name;
    std::vector<uint8_t> bytes = built(data, 1, 1);
    for (std::size_t i = 0; i < records.size(); ++i)
      bytes[LSC + i * LSJ] = static_cast<uint8_t>(records[i].second << 4);
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string header_only = catalog_of({{"", 1}}).substr(0, LSC);
  const std::string blank_dos_1 = std::string(1, '\x10');  // the Typo of a blank record of CD_D01
  struct command_case {
    const char* name;
    std::string catalog;  // CD_D01.DAT before the command
    std::function<int(const std::string& typed, const std::string& data)> run;
    int status;
    const char* said;         // on standard output, or "" for nothing asked of it
    const char* first_name;  // the first record's name and Typo byte in CD_D01.DAT after it
    std::string first_typo;
    std::vector<std::string> folder;  // the folder's files after the command, data.json aside
  } cases[] = {
      {"list", catalog_of({{"Uno", 1}, {"Dos", 1}}),
       [](const std::string& typed, const std::string&) { return list_command({typed}); },
       EXIT_OK, "2\tDos\t", "Uno", blank_dos_1, {"CD_D01.DAT"}},
      {"check", catalog_of({{"Movido", 5}}),
       [](const std::string& typed, const std::string&) { return check_command({typed}); },
       EXIT_FOUND_PROBLEMS, "record 1: Typo says category 5, the file name says 1", "Movido",
       std::string(1, '\x50'), {"CD_D01.DAT"}},
      // A header without records gets the blank record of the catalog the name says.
      {"repair", header_only,
       [](const std::string& typed, const std::string&) { return repair_command(typed, {}); },
       EXIT_OK, "it now holds a blank one", "", blank_dos_1, {"CD_D01.DAT", "CD_D01.DAT.damaged"}},
      {"import", catalog_of({{"Viejo", 1}}),
       [](const std::string& typed, const std::string& data) {
         return import_command(importing(typed, data, true));
       },
       EXIT_OK, "", "Nuevo", blank_dos_1, {"CD_D01.DAT"}},
  };
  for (const command_case& one : cases) {
    for (const char* typed : {"CD_D01.DAT", "cd_d01.dat"}) {
      SCOPED_TRACE(std::string(one.name) + " " + typed);
      const test_support::scratch_folder scratch("kolmi_catalog_names");
      const std::string found = scratch.write("CD_D01.DAT", one.catalog);
      const std::string data = scratch.write("data.json", R"({"records":[{"Nombre":"Nuevo"}]})");
      const captured ran = capture([&] { return one.run(scratch.path(typed), data); });
      EXPECT_EQ(ran.status, one.status) << ran.err;
      EXPECT_NE(ran.out.find(one.said), std::string::npos) << ran.out;
      EXPECT_EQ(ran.err.find("cd_d01.dat"), std::string::npos) << ran.err;
      std::vector<std::string> files;
      for (const auto& entry : std::filesystem::directory_iterator(scratch.root()))
        if (entry.path().filename() != "data.json")
          files.push_back(entry.path().filename().string());
      std::sort(files.begin(), files.end());
      EXPECT_EQ(files, one.folder);
      std::string error;
      const auto image = read_catalog_image(found, &error);
      ASSERT_TRUE(image && image->complete_records() > 0) << error;
      EXPECT_STREQ(image->record(0).Nombre, one.first_name);
      EXPECT_EQ(image->bytes[LSC], static_cast<uint8_t>(one.first_typo[0]));
    }
  }
}

// Windows' shells leave a pattern to the program: the built tool lists every catalog it matches,
// each line after its file's name, and refuses one that matches nothing, saying so.
TEST(KolmiCatalogProgram, ListsTheCatalogsAPatternMatchesAndRefusesOneThatMatchesNone) {
  SKIP_WITHOUT(programs_expand_patterns);
  const two_catalogs catalogs;
  const std::string tool = (std::filesystem::path(KOLMI_BINARY_DIR) /
                            ("kolmi-catalog" + std::string(KOLMI_EXECUTABLE_SUFFIX)))
                               .string();
  program_runner::running_program listing(catalogs.scratch.root(), {}, {tool, "list", "cd_*.DAT"});
  const program_runner::finished listed = listing.wait();
  EXPECT_EQ(listed.exit_code, EXIT_OK) << listed.standard_error;
  EXPECT_EQ(listed.standard_output.find("CD_D05.dat\t1\t"), 0u) << listed.standard_output;
  EXPECT_NE(listed.standard_output.find("\nCD_W02.dat\t1\tSolo"), std::string::npos)
      << listed.standard_output;

  program_runner::running_program refusing(catalogs.scratch.root(), {},
                                           {tool, "list", "CD_D05.dat", "CD_X*.dat"});
  const program_runner::finished refused = refusing.wait();
  EXPECT_EQ(refused.exit_code, EXIT_USAGE);
  EXPECT_EQ(refused.standard_output, "");
  EXPECT_EQ(refused.standard_error, "kolmi-catalog: no file matches CD_X*.dat\n");
}

// --output writes the export into a file that takes its name only once whole: the same bytes as
// on standard output, over an older export, and where it cannot all be written (a full disk, a
// folder that is not there, a name that is a folder) the file that was there stays as it was and
// nothing is left beside it.
TEST(KolmiCatalogExportOutput, AFileTakesItsNameOnlyOnceWhole) {
  test_support::scratch_folder scratch({.as_working_folder = true, .prefix = "kolmi_catalog_out"});
  const std::string catalog = scratch.path("CD_D05.dat");
  std::string error;
  ASSERT_TRUE(install_catalog_file(catalog, editor_like_catalog().bytes, false, &error)) << error;
  const auto exported_to = [&](const std::string& format, const std::string& output) {
    export_options options = exporting(catalog, format);
    options.output = output;
    return capture([&] { return export_command(options); });
  };
  for (const char* format : {"csv", "json"}) {
    SCOPED_TRACE(format);
    const std::string output = scratch.write(std::string("out.") + format, "an older export");
    const captured to_file = exported_to(format, output);
    EXPECT_EQ(to_file.status, EXIT_OK) << to_file.err;
    EXPECT_EQ(to_file.out, "");
    const captured to_output = capture([&] { return export_command(exporting(catalog, format)); });
    EXPECT_EQ(program_runner::read_file(output), to_output.out);
  }
  const captured workbook = exported_to("xlsx", scratch.path("out.xlsx"));
  EXPECT_EQ(workbook.status, EXIT_OK) << workbook.err;
  const auto read = data_from_xlsx(program_runner::read_file(scratch.path("out.xlsx")), &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(export_json(catalog_image{built(*read)}, false),
            export_json(editor_like_catalog(), false));

  const captured nowhere = exported_to("json", scratch.path("nowhere/out.json"));
  EXPECT_EQ(nowhere.status, EXIT_USAGE);
  EXPECT_NE(nowhere.err.find("nowhere/out.json: cannot be written"), std::string::npos)
      << nowhere.err;
  std::filesystem::create_directory(scratch.path("folder"));
  EXPECT_EQ(exported_to("csv", scratch.path("folder")).err,
            "kolmi-catalog: " + scratch.path("folder") +
                ": is no regular file; --output takes the name of a file to write\n");
  const std::set<std::string> names = program_runner::names_in(scratch.root());
  EXPECT_EQ(names,
            (std::set<std::string>{"CD_D05.dat", "folder", "out.csv", "out.json", "out.xlsx"}));

  MOUNT_SMALL_DISK_OR_SKIP("full", "16k");
  const std::string kept = scratch.write("full/out.json", "an older export");
  std::ofstream(scratch.path("full/filler"), std::ios::binary) << std::string(8192, 'x');
  const captured full = exported_to("json", kept);
  EXPECT_EQ(full.status, EXIT_USAGE);
  EXPECT_EQ(full.err, "kolmi-catalog: " + kept +
                          ": the data could not all be written; the file is as it was\n");
  EXPECT_EQ(program_runner::read_file(kept), "an older export");
  EXPECT_EQ(program_runner::names_in(scratch.path("full")),
            (std::set<std::string>{"filler", "out.json"}));
  test_support::unmount_small_disk("full");
}

// A workbook is bytes, not text: to a terminal it is refused with a line that says what to do;
// with --output it goes to its file.
TEST(KolmiCatalogExportOutput, AWorkbookIsRefusedOnATerminal) {
  SKIP_WITHOUT(linux_programs);  // script(1) gives the program a terminal
  const test_support::scratch_folder scratch("kolmi_catalog_terminal");
  const std::string catalog = scratch.path("CD_D05.dat");
  std::string error;
  ASSERT_TRUE(install_catalog_file(catalog, editor_like_catalog().bytes, false, &error)) << error;
  const std::string tool = (std::filesystem::path(KOLMI_BINARY_DIR) / "kolmi-catalog").string();
  const auto on_terminal = [&](const std::string& arguments) {
    program_runner::running_program program(
        scratch.root(), {},
        {"/usr/bin/script", "-qec",
         "'" + tool + "' export '" + catalog + "' --format xlsx" + arguments, "/dev/null"});
    return program.wait();
  };
  const program_runner::finished refused = on_terminal("");
  EXPECT_EQ(refused.exit_code, EXIT_USAGE);
  EXPECT_NE(refused.standard_output.find(
                "kolmi-catalog: a workbook is no text for a terminal; give --output FILE.xlsx, or "
                "send standard output to a file (> FILE.xlsx)"),
            std::string::npos)
      << refused.standard_output;
  const program_runner::finished written =
      on_terminal(" --output '" + scratch.path("juegos.xlsx") + "'");
  EXPECT_EQ(written.exit_code, EXIT_OK) << written.standard_output;
  EXPECT_TRUE(data_from_xlsx(program_runner::read_file(scratch.path("juegos.xlsx")), &error))
      << error;
}
