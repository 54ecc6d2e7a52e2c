// check --tree: a catalog's records against the folder tree of the compilation they describe,
// looked up as DOS finds names, in any letter case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/utf8_paths.h"
#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/system_abilities.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/install_file.h"
#include "tools/kolmi_catalog/tree/dos_names.h"
#include "tools/kolmi_catalog/tree/tree_report.h"

namespace fs = std::filesystem;

namespace {

using kolmi_catalog_fixture::built;
using kolmi_catalog_fixture::capture;

// A row of a test table is filled by position, so what is left off the end keeps its default: a
// row that stops after Nombre and Dir_P has method 0 and neither flag set. Keep the field order,
// since the tables below depend on it.
struct program {
  std::string Nombre, Dir_P, N_Install = {}, N_Exe = {}, N_Img = {};
  int method = 0;
  bool exe = false, picture = false;
};

// Copies the short row into the full record that the catalog is built from. Fields not named here
// keep the defaults of record_data.
record_data record_of(const program& p) {
  record_data record;
  record.Nombre = p.Nombre;
  record.Dir_P = p.Dir_P;
  record.N_Install = p.N_Install;
  record.N_Exe = p.N_Exe;
  record.N_Img = p.N_Img;
  record.method = p.method;
  record.typo_flags[0] = p.picture;  // T_Dibujo
  record.typo_flags[3] = p.exe;      // Ejecutable
  return record;
}

// A compilation on disk as a CD copied to a disk that tells cases apart leaves it: folders and
// files in mixed case; and catalogs describing it.
struct compilation {
  // Must stay declared before tree, whose initializer calls scratch.root(); members are
  // initialized in declaration order. Catalogs are written beside the cd folder, so they never
  // show up as part of the compilation being checked.
  test_support::scratch_folder scratch{"kolmi_catalog_tree"};
  fs::path tree = scratch.root() / "cd";

  // Takes paths relative to the cd folder. A trailing slash asks for an empty folder; any other
  // entry becomes a file of one byte, with its parent folders made first, because an ofstream does
  // not create them.
  explicit compilation(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
      const fs::path path = tree / path_of(file);  // UTF-8 on every system
      if (file.ends_with("/")) {
        fs::create_directories(path);
      } else {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
      }
    }
    // Matters when the list of files is empty: the tree must exist even then, as check() names it
    // as the folder to look in.
    fs::create_directories(tree);
  }

  // Writes the programs as a catalog and returns its path. The name has to be one that
  // identity_from_file_name can read, such as CD_D01.dat, because the platform and category it
  // yields go into the catalog that is built.
  std::string catalog(const std::string& name, const std::vector<program>& programs) const {
    catalog_data data;
    for (const program& p : programs) data.records.push_back(record_of(p));
    const std::string file = scratch.path(name);
    std::string error;
    const auto identity = identity_from_file_name(name);
    EXPECT_TRUE(install_catalog_file(file, built(data, identity->platform, identity->category),
                                     false, &error))
        << error;
    return file;
  }

  // Takes the request by value, so setting the folder leaves the caller's copy unchanged. Whatever
  // folder a caller gives is replaced by this compilation's tree; a test of another folder has to
  // call check_command itself.
  kolmi_catalog_fixture::captured check(const std::vector<std::string>& files,
                                        tree_request request = {}) const {
    request.folder = tree.string();
    return capture([&] { return check_command(files, &request); });
  }
};

// The lines of a report without the catalog's name in front.
std::vector<std::string> lines_of(const std::string& report, const std::string& file) {
  // Findings start with the catalog's path, which differs from run to run, so it is cut off along
  // with the colon and blank behind it (size + 2). The closing summary has no such prefix and
  // passes through whole.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find('\n', start);
    std::string line = report.substr(start, end - start);
    if (line.starts_with(file + ": ")) line.erase(0, file.size() + 2);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

const std::vector<std::string> CD_FILES = {
    "Juegos/Doom/doom.arj",   "Juegos/Doom/Doom.Pcx",
    "Juegos/Keen/KEEN.zip",   "Juegos/LongDirectoryName/setup.bat",
    "Utiles/Pkzip/pkzip.exe", "Utiles/Pkzip/Pkzip.gif",
    "Utiles/Tree/",           "imagenes/KEEN.PCX",
};

// Doom, Pkzip and the blank record give no finding, the other six give one each, and together they
// cover all five kinds, which EachKindOfFindingCanBeLeftOut relies on. Doom's executable is not on
// disk, yet that is no problem: method 2 unpacks an ARJ that may hold it. Wolf's missing folder is
// reported once, without a second finding for the installer that would be in it.
const std::vector<program> CD_PROGRAMS = {
    {"Doom", "D:\\JUEGOS\\DOOM", "DOOM", "DOOM", "DOOM", 2, true, true},
    {"Keen", "\\juegos\\keen", "KEEN", "", "KEEN", 3, false, true},
    {"Wolf", "\\JUEGOS\\WOLF3D", "WOLF", "", "", 2},
    {"Largo", "\\JUEGOS\\LongDirectoryName", "SETUP", "", "", 5},
    {"Pkzip", "\\Utiles\\PKZIP", "", "PKZIP", "PKZIP", 6, true, true},
    {"Quake", "\\JUEGOS\\DOOM", "QUAKE", "", "", 2},
    {"Tree", "\\UTILES\\TREE\\", "", "TREE", "", 4, true},
    {"Nada", "\\UTILES", "", "", "", 3},
    {},  // the blank record a catalog holds until it is filled
};

}  // namespace

TEST(KolmiCatalogTree, NamesEachMissingOrWrongFileOfEachRecord) {
  const compilation cd(CD_FILES);
  const std::string file = cd.catalog("CD_D01.dat", CD_PROGRAMS);
  const auto report = cd.check({file});
  EXPECT_EQ(report.status, EXIT_FOUND_PROBLEMS);
  EXPECT_EQ(report.err, "");
  // Findings come in record order with the summary last. Folders are spelled as the catalog has
  // them, not as the disk does, though Tree's closing backslash is dropped. The summary counts the
  // blank record too, hence 9 records, and lists the kinds in a fixed order: 1 + 2 + 1 + 1 + 1 =
  // 6.
  const std::vector<std::string> expected = {
      "error: record 2 (Keen): N_Img: no KEEN.PCX, KEEN.IMG, KEEN.BMP or KEEN.GIF in "
      "\\juegos\\keen [picture]",
      "error: record 3 (Wolf): Dir_P: no folder WOLF3D in \\JUEGOS [directory]",
      "error: record 4 (Largo): Dir_P: LongDirectoryName: 17 characters before the extension; "
      "DOS holds 8 [dos-name]",
      "error: record 6 (Quake): N_Install: no QUAKE.ARJ in \\JUEGOS\\DOOM [installer]",
      "error: record 7 (Tree): N_Exe: no TREE.EXE, TREE.COM or TREE.BAT in \\UTILES\\TREE "
      "[executable]",
      "error: record 8 (Nada): N_Install: empty; method 3 (Descompresor ZIP) installs from one "
      "[installer]",
      "checked 1 catalog (9 records) against " + cd.tree.string() +
          ": 6 problems (directory 1, installer 2, executable 1, picture 1, dos-name 1)",
  };
  EXPECT_EQ(lines_of(report.out, file), expected) << report.out;

  // With the pictures in a folder of their own, Keen's is found there and Doom's is not.
  tree_request pictures;
  pictures.pictures = "\\IMAGENES";
  const auto elsewhere = cd.check({file}, pictures);
  // Only the fragment up to the field is searched for, so a finding about Keen's picture would
  // fail here whatever its wording.
  EXPECT_EQ(elsewhere.out.find("(Keen): N_Img"), std::string::npos) << elsewhere.out;
  EXPECT_NE(elsewhere.out.find("record 1 (Doom): N_Img: no DOOM.PCX, DOOM.IMG, DOOM.BMP or "
                               "DOOM.GIF in \\IMAGENES [picture]"),
            std::string::npos)
      << elsewhere.out;
}

TEST(KolmiCatalogTree, FindsNamesInAnyLetterCaseAsDosDoes) {
  // Each row puts one entry on disk and asks whether the record finds it. Año matches AÑO and AñO,
  // but Ano does not, so case is folded for ñ without dropping the tilde. INSTALL matches
  // Install.Bat but not Install.exe.bak, whose last extension is not a program's. The path
  // \A\B\..\C is resolved by its text: it reaches A/C although no B exists on disk.
  struct lookup {
    const char* on_disk;
    program record;
    bool found;
  } lookups[] = {
      {"JUEGOS/DOOM/DOOM.ARJ", {"A", "\\juegos\\doom", "doom", "", "", 2}, true},
      {"juegos/doom/doom.arj", {"A", "\\JUEGOS\\DOOM", "DOOM", "", "", 2}, true},
      {"Año/Prog/Install.Bat", {"A", "\\AÑO\\PROG", "INSTALL", "", "", 5}, true},
      {"Año/Prog/Inst.Bat", {"A", "\\AñO\\PROG", "INST.BAT", "", "", 5}, true},
      {"Ano/Prog/Install.Bat", {"A", "\\AÑO\\PROG", "INSTALL", "", "", 5}, false},
      {"A/Install.exe.bak", {"A", "\\A", "INSTALL", "", "", 5}, false},
      {"A/Install", {"A", "\\A", "INSTALL", "", "", 5}, false},  // a program needs its extension
      {"A/Datos/", {"A", "\\A", "DATOS", "", "", 4}, true},      // XCopy copies a folder
      {"A/datos.001", {"A", "\\A", "DATOS", "", "", 4}, true},   // or files
      {"A/B/C/go.com", {"A", "a\\b\\.\\c", "", "GO", "", 6, true}, true},
      {"A/C/go.com", {"A", "\\A\\B\\..\\C", "", "GO", "", 6, true}, true},
      {"A/B/x.arj", {"A", "\\A\\B", "X", "GO", "", 2, true}, true},  // GO is inside the ARJ
  };
  for (const lookup& one : lookups) {
    // A new tree for each row keeps one row's file from satisfying the lookup of the next.
    const compilation cd({one.on_disk});
    const std::string file = cd.catalog("CD_D01.dat", {one.record});
    const auto report = cd.check({file});
    EXPECT_EQ(report.status, one.found ? EXIT_OK : EXIT_FOUND_PROBLEMS) << one.on_disk << "\n"
                                                                        << report.out;
  }
}

TEST(KolmiCatalogTree, NamesEntriesDosCannotTellApartOnce) {
  // Where the file system ignores case, the three spellings below would make one folder and there
  // would be nothing to report.
  SKIP_WITHOUT(case_sensitive_names);
  // Only JUEGOS holds DOOM, so the absence of any directory or installer finding shows that the
  // lookup goes on through all the spellings and not just the first one it meets.
  const compilation cd({"JUEGOS/DOOM/DOOM.ARJ", "Juegos/", "juegos/"});
  const std::string first =
      cd.catalog("CD_D01.dat", {{"Doom", "\\JUEGOS\\DOOM", "DOOM", "", "", 2},
                                {"Otro", "\\JUEGOS\\DOOM", "DOOM", "", "", 2}});
  const std::string second =
      cd.catalog("CD_D02.dat", {{"Doom", "\\JUEGOS\\DOOM", "DOOM", "", "", 2}});
  // Three records in two catalogs pass through the same clash, but it is reported once, at the
  // first record that meets it.
  const auto report = cd.check({first, second});
  EXPECT_EQ(report.status, EXIT_FOUND_PROBLEMS);
  EXPECT_EQ(report.out,
            first +
                ": error: record 1 (Doom): Dir_P: JUEGOS, Juegos and juegos in \\ are one "
                "name to DOS [dos-name]\n"
                "checked 2 catalogs (3 records) against " +
                cd.tree.string() + ": 1 problem (dos-name 1)\n");
}

TEST(KolmiCatalogTree, EachKindOfFindingCanBeLeftOut) {
  const compilation cd(CD_FILES);
  const std::string file = cd.catalog("CD_D01.dat", CD_PROGRAMS);
  for (const tree_finding_kind_name& kind : TREE_FINDING_KINDS) {
    tree_request request;
    request.skipped = {std::string(kind.name)};
    const std::string out = cd.check({file}, request).out;
    // The brackets matter: the summary line also names kinds, but without brackets, so the tag
    // matches findings alone.
    const std::string tag = "[" + std::string(kind.name) + "]";
    EXPECT_EQ(out.find(tag), std::string::npos) << out;
    // The other four kinds must still appear, which shows that skipping one does not silence its
    // neighbours.
    for (const tree_finding_kind_name& other : TREE_FINDING_KINDS) {
      if (other.kind != kind.kind) {
        EXPECT_NE(out.find("[" + std::string(other.name) + "]"), std::string::npos) << out;
      }
    }
  }
  tree_request everything;
  for (const auto& kind : TREE_FINDING_KINDS) everything.skipped.emplace_back(kind.name);
  const auto quiet = cd.check({file}, everything);
  // Skipped findings do not count towards the status either: with all kinds left out, the same
  // faulty catalog passes.
  EXPECT_EQ(quiet.status, EXIT_OK);
  EXPECT_TRUE(quiet.out.ends_with(": no problem\n")) << quiet.out;
}

TEST(KolmiCatalogTree, MapsTheRecordsRootOntoTheTree) {
  // The tree stands for D:\ZEFRAL, so D:\ZEFRAL\JUEGOS\DOOM loses its root and is looked up as
  // JUEGOS\DOOM. The relative path of Rel starts at that root as well, and both are found.
  const compilation cd({"JUEGOS/DOOM/DOOM.ARJ"});
  const std::string file =
      cd.catalog("CD_D01.dat", {{"Doom", "D:\\ZEFRAL\\JUEGOS\\DOOM", "DOOM", "", "", 2},
                                {"Rel", "JUEGOS\\DOOM", "DOOM", "", "", 2},
                                {"Otra", "C:\\ZEFRAL\\JUEGOS\\DOOM", "DOOM", "", "", 2},
                                {"Fuera", "\\JUEGOS\\DOOM", "DOOM", "", "", 2},
                                {"Arriba", "..\\DOOM", "DOOM", "", "", 2}});
  tree_request request;
  // Given in lower case to show that the root is matched in any case. Messages print it with the
  // drive letter raised and the rest as typed: D:\zefral.
  request.root = "d:\\zefral";
  const auto report = cd.check({file}, request);
  EXPECT_EQ(lines_of(report.out, file),
            (std::vector<std::string>{
                "error: record 3 (Otra): Dir_P: C:\\ZEFRAL\\JUEGOS\\DOOM is outside the "
                "compilation's root D:\\zefral [directory]",
                "error: record 4 (Fuera): Dir_P: \\JUEGOS\\DOOM is outside the compilation's "
                "root D:\\zefral [directory]",
                "error: record 5 (Arriba): Dir_P: ..\\DOOM leads above the root [directory]",
                "checked 1 catalog (5 records) against " + cd.tree.string() +
                    ": 3 problems (directory 3)"}))
      << report.out;
}

TEST(KolmiCatalogTree, TellsTheNamesDosCannotHold) {
  const struct {
    const char* name;
    const char* fault;  // nullptr: DOS holds it
  } names[] = {
      {"DOOM", nullptr},
      {"doom2.exe", nullptr},
      {"A-B_C$~!", nullptr},
      {"ÑANDÚ.TXT", nullptr},  // code page 437 letters are DOS's own
      {"PROGRAMAS", "9 characters before the extension; DOS holds 8"},
      {"SETUP.EXEC", "an extension of 4 characters; DOS holds 3"},
      {"A.B.C", "more than one dot"},
      {".PROFILE", "no name before the dot"},
      {"MI JUEGO", "a blank, which DOS refuses in names"},
      {"A+B", "'+', which DOS refuses in names"},
      {"A\tB", "the control byte 9, which DOS refuses in names"},
      {"CON", "the name of the DOS device CON"},
      {"lpt1.txt", "the name of the DOS device lpt1"},
  };
  for (const auto& one : names) {
    // The limits count characters of code page 437, one byte each; in UTF-8, Ñ and Ú would take
    // two bytes apiece. A name without a fault gives an empty optional, compared here as the word
    // none.
    const auto fault = dos_name_fault(utf8_to_cp437(one.name));
    EXPECT_EQ(fault.value_or("none"), one.fault ? one.fault : "none") << one.name;
  }
}

TEST(KolmiCatalogTree, RefusesWhatItCannotCheck) {
  const compilation cd({"IMAGENES/"});
  // DOOM is not in this tree, so a check that went ahead would report it. The empty output below
  // shows that a bad option is refused before any record is looked at.
  const std::string file = cd.catalog("CD_D01.dat", {{"Doom", "\\DOOM"}});
  const struct {
    tree_request request;
    const char* said;
  } refused[] = {
      {{.folder = "", .root = "\\", .pictures = "\\FOTOS", .skipped = {}},
       "--pictures: no folder FOTOS in \\"},
      {{.folder = "", .root = "\\", .pictures = {}, .skipped = {"pictures"}},
       "--skip: 'pictures' is none of directory, installer, executable, picture, dos-name"},
  };
  for (const auto& one : refused) {
    const auto report = cd.check({file}, one.request);
    EXPECT_EQ(report.status, EXIT_USAGE);
    EXPECT_EQ(report.out, "");
    EXPECT_NE(report.err.find(one.said), std::string::npos) << report.err;
  }
  // Calls check_command directly, because cd.check would replace the missing folder with the real
  // tree.
  tree_request missing;
  missing.folder = cd.scratch.path("nothing");
  const auto report = capture([&] { return check_command({file}, &missing); });
  EXPECT_EQ(report.status, EXIT_USAGE);
  EXPECT_NE(report.err.find("nothing: "), std::string::npos) << report.err;
}

// The built tool's options: kinds given with commas, and options of the tree without one.
TEST(KolmiCatalogTree, TheToolTakesItsOptionsFromTheCommandLine) {
  const compilation cd(CD_FILES);
  const std::string file = cd.catalog("CD_D01.dat", CD_PROGRAMS);
  const std::string tool = kolmi_catalog_fixture::built_tool();
  // Runs the tool with its own path put in front of the arguments, and waits for it to end.
  const auto run = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), tool);
    program_runner::running_program started(cd.scratch.root(), {}, arguments);
    return started.wait();
  };
  // Four of the five kinds are skipped in one comma-separated value, which leaves the two
  // installer findings, Quake and Nada, out of six.
  const auto skipped = run({"check", "--tree", cd.tree.string(), "--skip",
                            "picture,dos-name,directory,executable", file});
  EXPECT_EQ(skipped.exit_code, EXIT_FOUND_PROBLEMS);
  EXPECT_NE(skipped.standard_output.find(": 2 problems (installer 2)\n"), std::string::npos)
      << skipped.standard_output;
  const auto alone = run({"check", "--root", "D:\\", file});
  EXPECT_EQ(alone.exit_code, EXIT_USAGE);
  EXPECT_NE(alone.standard_error.find("--root requires --tree"), std::string::npos)
      << alone.standard_error;
}
