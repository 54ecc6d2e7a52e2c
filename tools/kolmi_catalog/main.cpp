// kolmi-catalog: list, show, check, repair, export and import catalogs from the command line, and
// list and bring back what was deleted from them or replaced.
#include <CLI/CLI.hpp>
#include <iostream>

#include "catalog/kept_store.h"
#include "platform/data_files.h"
#include "platform/file_patterns.h"
#include "platform/user_folders.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/kept_commands.h"
#include "tools/kolmi_catalog/tree/tree_report.h"
#include "tools/man_pages/manual_page.h"

namespace {

// Parses the command line and hands it to one command function, whose return value becomes the
// exit status. File patterns are expanded first, then the first word is looked up in this list,
// then CLI11 fills the option variables, and the chain of tests at the end picks the command. The
// options are bound to locals of main, which must therefore live until the command has run. A
// command added to the parser needs its name here too, or it is refused before the parser sees it.
constexpr const char* command_names[] = {"list",   "show",      "check",   "repair",
                                         "export", "import",    "diff",    "text",
                                         "merge",  "git-setup", "deleted", "restore"};

// A word where a command belongs that is none: named, with the real ones, instead of the parser's
// "A subcommand is required".
bool refused_unknown_command(int argc, char** argv) {
  // No word at all, or one starting with a dash such as --help, is left to the parser. An empty
  // word is not: its first character is the terminator, so it goes through the list and is
  // refused.
  if (argc < 2 || argv[1][0] == '-') return false;
  const std::string word = argv[1];
  std::string known;
  for (const char* name : command_names) {
    if (word == name) return false;
    // The list for the message grows during the search ("list", then "list, show") and is printed
    // only when the loop ends without a match.
    known += std::string(known.empty() ? "" : ", ") + name;
  }
  std::cerr << "kolmi-catalog: '" << word << "' is not a command; the commands are " << known
            << "\nTry 'kolmi-catalog --help'.\n";
  return true;
}

}  // namespace

int main(int given_argc, char** given_argv) {
  // From here on the expanded arguments count, not the given ones; a refusal ends the run before
  // anything is parsed.
  command_line_arguments arguments = file_patterns_expanded(given_argc, given_argv);
  if (!arguments.refusal.empty()) {
    std::cerr << "kolmi-catalog: " << arguments.refusal << "\n";
    return EXIT_USAGE;
  }
  // argv points into this vector, and git-setup may still read argv[0] at the very end, so it must
  // stay alive and unchanged until then.
  std::vector<char*> words = arguments.argv();
  const int argc = arguments.argc();
  char** argv = words.data();
  if (refused_unknown_command(argc, argv)) return EXIT_USAGE;
  CLI::App app{
      "List, show, check, repair, export, import, compare and merge the catalogs of the kolmi "
      "editor, and bring back what was deleted from them or replaced.",
      "kolmi-catalog"};
  app.set_version_flag("--version", "kolmi-catalog " KOLMI_VERSION);
  // Exactly one command is required. The tests after the parse rely on it: the last of them,
  // import, is reached without a test of its own.
  app.require_subcommand(1);
  // Used by app.exit for parse errors, so that they start with the tool's name as its other
  // messages do. Help and version requests do not pass through it.
  app.failure_message([](const CLI::App*, const CLI::Error& error) {
    return "kolmi-catalog: " + std::string(error.what()) + "\nTry 'kolmi-catalog --help'.\n";
  });

  // The list and check commands both fill files, which is harmless since only one command can be
  // given. For show, the file names and the record number arrive together in show_arguments and
  // are separated after the parse.
  std::vector<std::string> files, show_arguments;
  export_options exporting_options;
  import_options importing_options;
  // The separators by name, which a shell takes without quotes, or as the character itself; a
  // transform, so that the commands see the character the name stands for.
  const CLI::Validator separators(
      [](std::string& value) {
        // Whatever form was typed, one of three values remains: the comma, the semicolon, or the
        // word tab. The real tab character is turned into the word, so code that reads the option
        // has to know "tab" and not the character.
        if (value == "comma") value = ",";
        if (value == "semicolon") value = ";";
        if (value == "\t") value = "tab";
        // To CLI11 an empty string means the value is accepted; other text is the error message it
        // reports.
        return value == "," || value == ";" || value == "tab"
                   ? std::string()
                   : "'" + value + "' is none of comma, semicolon, tab";
      },
      "{comma,semicolon,tab}");

  auto* list = app.add_subcommand("list", "One line a record, as the editor's list shows it");
  list->add_option("FILE", files, "catalog files; of several, each line starts with its file")
      ->required();
  auto* show = app.add_subcommand("show", "One record whole, its 32 comment lines included");
  // At least two words, one file and the number, with no upper limit. A positional list takes all
  // the words, so the number cannot be an option of its own behind it: "a b 3" arrives as three
  // strings.
  show->add_option("FILE... N", show_arguments,
                   "catalog files, then the record number from 1; of several files, each line "
                   "starts with its file")
      ->required()
      ->expected(2, -1);
  auto* check = app.add_subcommand(
      "check",
      "Report what a reader of the catalogs would trip on; with --tree, what of the "
      "records' files the compilation lacks");
  check->add_option("FILE", files, "catalog files")->required();
  // Filled by the options below whether or not --tree is given; the dispatch passes it on only
  // when it is.
  tree_request tree;
  auto* tree_option =
      check
          ->add_option("--tree", tree.folder,
                       "the compilation's folder: look for each record's directory, installer, "
                       "executable and picture in it, in any letter case, as the menu program "
                       "finds them from DOS")
          ->type_name("FOLDER");
  // The needs call makes --root without --tree a parse error instead of an option silently
  // ignored; --pictures and --skip do the same.
  check
      ->add_option("--root", tree.root,
                   "the DOS folder the --tree folder stands for (default \\, the root of any "
                   "drive), as the records' directories name it, e.g. D:\\ZEFRAL")
      ->type_name("DOSPATH")
      ->needs(tree_option);
  check
      ->add_option("--pictures", tree.pictures,
                   "the DOS folder that holds every picture (default: each record's directory)")
      ->type_name("DOSPATH")
      ->needs(tree_option);
  // The accepted names are taken from the table of findings, so a kind added there can be skipped
  // without a change here.
  std::vector<std::string> kinds;
  for (const tree_finding_kind_name& kind : TREE_FINDING_KINDS) kinds.emplace_back(kind.name);
  // The delimiter splits the value before the check, so each name between the commas is tested by
  // itself and one unknown name refuses the command.
  check->add_option("--skip", tree.skipped, "leave out a kind of finding (several with commas)")
      ->type_name("KIND")
      ->delimiter(',')
      ->check(CLI::IsMember(kinds))
      ->needs(tree_option);
  std::string repaired;
  // Optional, so that a missing --output can be told from one that was given.
  std::optional<std::string> output;
  auto* repair = app.add_subcommand(
      "repair", "Mend a damaged count, a cut last record and unterminated texts");
  repair->add_option("FILE", repaired, "catalog file; the original is kept as FILE.damaged")
      ->required();
  repair->add_option("--output", output, "write the mended catalog here instead");

  auto* exporting =
      app.add_subcommand("export", "Every field of every record as JSON, CSV or a workbook");
  exporting
      ->add_option("FILE", exporting_options.files,
                   "catalog files; the data of several names each record's file")
      ->required();
  exporting->add_option("--format", exporting_options.format, "json, csv or xlsx")
      ->required()
      ->check(CLI::IsMember({"json", "csv", "xlsx"}));
  exporting->add_flag("--raw", exporting_options.raw, "add the exact bytes of each record");
  exporting
      ->add_option("--separator", exporting_options.separator,
                   "of CSV: comma (the default), semicolon as spreadsheets in most of Europe "
                   "take it, or tab; or the character itself")
      ->transform(separators);
  exporting->add_flag("--bom", exporting_options.byte_order_mark,
                      "start CSV with a byte order mark, which spreadsheets that read CSV in the "
                      "Windows code page need to take UTF-8");
  exporting->add_option("--output", exporting_options.output,
                        "write the data into this file, which takes its place once whole, "
                        "instead of standard output");

  auto* importing = app.add_subcommand("import", "Build a catalog from JSON, CSV or a workbook");
  importing->add_option("FILE", importing_options.file, "catalog file to write")->required();
  importing
      ->add_option("--from", importing_options.from,
                   "DATA.json, DATA.csv, DATA.xlsx, or - for standard input")
      ->required()
      ->option_text("DATA");
  // Not required, unlike the export's: without it the option keeps the default of import_options,
  // and the format is found from the data.
  importing
      ->add_option("--format", importing_options.format,
                   "json, csv or xlsx (else from the data's name, else from its first bytes)")
      ->check(CLI::IsMember({"json", "csv", "xlsx"}));
  importing
      ->add_option("--separator", importing_options.separator,
                   "of CSV: comma, semicolon or tab (else found from the header line)")
      ->transform(separators);
  // Letter case is ignored in the test only. Being a check and not a transform, it leaves the
  // value as typed, so CP1252 reaches the import in capitals.
  importing
      ->add_option("--encoding", importing_options.encoding,
                   "the data's character set: utf-8 (the default), cp1252 or cp437")
      ->check(CLI::IsMember({"utf-8", "cp1252", "cp437"}, CLI::ignore_case));
  importing
      ->add_option("--platform", importing_options.platform,
                   "dos or windows (else from the file name)")
      ->check(CLI::IsMember({"dos", "windows"}));
  // Both ends belong to the range: 1 and 15 are accepted, 0 and 16 refused.
  importing
      ->add_option("--category", importing_options.category, "1 to 15 (else from the file name)")
      ->check(CLI::Range(1, 15));
  importing->add_flag("--force", importing_options.force,
                      "replace an existing catalog, which is kept in the store of deleted records");
  importing->add_flag("--dry-run", importing_options.dry_run,
                      "tell record by record and field by field what the import would change, "
                      "and write nothing");
  importing->add_flag("--accept-spreadsheet-changes", importing_options.accept_spreadsheet_changes,
                      "take values a spreadsheet changed by itself (007 as 7, 1/2 as a date, "
                      "TRUE as true), which are otherwise refused, as they are");
  importing->add_flag("--retarget", importing_options.retarget,
                      "make records of another platform or category this catalog's own, which "
                      "are otherwise refused");

  // The user's store of deleted records and replaced catalogs, read from the environment once;
  // the help names it as the user's system does, not as this run finds it, since the manual
  // pages are written from the help.
  const kept_store_place store = user_kept_store();
  deleted_options listing_options;
  auto* deleted = app.add_subcommand(
      "deleted", "List the records deleted and the catalogs replaced, newest first, kept in " +
                     std::string(user_data_folder_name()) + "/kolmi/deleted");
  // Zero names are allowed and leave the list empty, which stands for the entries of every
  // catalog, also for --purge.
  deleted
      ->add_option("CATALOG", listing_options.catalogs,
                   "only what was deleted from these catalogs or replaced of them")
      ->expected(0, -1);
  deleted->add_flag("--purge", listing_options.purge,
                    "remove what is kept (of the catalogs named, else all of it)");
  // Both bounds are int64_t, the type of the option's value, since Range takes one type for the
  // two. The ends are included, so 0 is refused and a limit of no days cannot be set this way.
  deleted
      ->add_option("--keep-days", listing_options.keep_days,
                   "from now on keep entries this many days (30 until set)")
      ->check(CLI::Range(int64_t{1}, int64_t{36500}))
      ->option_text("N");
  deleted
      ->add_option("--keep-megabytes", listing_options.keep_megabytes,
                   "from now on keep up to this many megabytes, the oldest going first (100 "
                   "until set)")
      ->check(CLI::Range(int64_t{1}, int64_t{1000000}))
      ->option_text("N");
  restore_options restoring_options;
  auto* restore = app.add_subcommand(
      "restore", "Put a deleted record back, or a replaced catalog in place of the catalog");
  restore->add_option("ID", restoring_options.id, "the entry, as kolmi-catalog deleted lists it")
      ->required();
  restore->add_option("--into", restoring_options.into,
                      "the catalog to restore into (default: the one it came from)");
  restore
      ->add_option("--at", restoring_options.at,
                   "of a record: the number it takes (default: the one it had, or the end)")
      ->option_text("N");

  // The format keeps "text" when the option is missing; the check runs only on a value that was
  // given.
  std::string old_version, new_version, difference_format = "text";
  auto* diff =
      app.add_subcommand("diff", "Two versions of a catalog, record by record and field by field");
  diff->add_option("OLD", old_version, "the older catalog file")->required();
  diff->add_option("NEW", new_version, "the newer one")->required();
  diff->add_option("--format", difference_format, "text (the default), csv or json")
      ->check(CLI::IsMember({"text", "csv", "json"}));
  std::string text_file;
  auto* text = app.add_subcommand(
      "text", "The catalog as text, one field a line, as git's diff shows it (its textconv)");
  text->add_option("FILE", text_file, "catalog file")->required();
  merge_request merging;
  auto* merge = app.add_subcommand(
      "merge",
      "Merge two versions of a catalog made from a common one, record by record; git's merge "
      "driver");
  merge->add_option("BASE", merging.base, "the common version")->required();
  merge->add_option("OURS", merging.ours, "one made from it, which the result replaces")
      ->required();
  merge->add_option("THEIRS", merging.theirs, "the other one made from it")->required();
  merge->add_option("--output", merging.output, "write the merged catalog here instead");
  merge->add_option("--name", merging.name, "the catalog's name in messages (git's %P)");
  // FOLDER is not required, so this value stands when it is left out.
  std::string repository = ".";
  auto* git_setup = app.add_subcommand(
      "git-setup",
      "Make git show catalogs as text in its diffs and merge them record by record, in the "
      "repository holding FOLDER");
  git_setup->add_option("FOLDER", repository,
                        "the folder of the catalogs, where .gitattributes is written (default .)");

  // Set last, so that the commands' own helps do not repeat it.
  app.footer(exit_status_help(EXIT_STATUSES));
  add_manual_page_option(app, {KOLMI_VERSION, EXIT_STATUSES});
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& failure) {
    const int code = app.exit(failure);
    return code == 0 ? 0 : EXIT_USAGE;
  }

  // A subcommand converts to true when it was given on the command line, and so exactly one of
  // these tests, or the import at the end, applies.
  if (*list) return list_command(files);
  if (*show) {
    int64_t number = 0;
    const std::string& last = show_arguments.back();
    try {
      std::size_t used = 0;
      // stoll stops at the first character that is no digit and tells where: "12x" gives 12 with
      // used 2 of 3, which is thrown as an error here. For "x" or a number too large it throws by
      // itself, and the same message serves them all. Only the form is judged; 0 or -1 goes on to
      // show_command.
      number = std::stoll(last, &used);
      if (used != last.size()) throw std::invalid_argument(last);
    } catch (const std::exception&) {
      std::cerr << "kolmi-catalog: show: the last argument must be a record number, not '" << last
                << "'\n";
      return EXIT_USAGE;
    }
    // What remains are the file names. The reference last points to the removed string and must
    // not be used from here on.
    show_arguments.pop_back();
    return show_command(show_arguments, number);
  }
  // The null pointer tells check_command that no folder was named.
  if (*check) return check_command(files, *tree_option ? &tree : nullptr);
  // The mended bytes may replace the catalog, so this command gets the store, as restore and
  // import do.
  if (*repair) return repair_command(repaired, output, store);
  if (*exporting) return export_command(exporting_options);
  if (*diff) return diff_command(old_version, new_version, difference_format);
  if (*text) return text_command(text_file);
  if (*merge) return merge_command(merging);
  // Git is to start the tool by its own file, which the system names, else by the name it was
  // started by.
  if (*git_setup) {
    const std::string tool = executable_path();
    return git_setup_command(repository, tool.empty() ? argv[0] : tool);
  }
  if (*deleted) return deleted_command(store, listing_options);
  if (*restore) return restore_command(store, restoring_options);
  // The store is no option of the parser and is set by hand. A new command needs its test above
  // this line, or the import would run in its place.
  importing_options.store = store;
  return import_command(importing_options);
}
