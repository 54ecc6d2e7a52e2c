// The manual page written from a program's command line: its synopsis, command and option
// entries as roff, the template's lines, and the option that writes it.
#include "tools/man_pages/manual_page.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/support/scratch_folder.h"

namespace {

// Small CLI11 command lines are turned into manual pages and the roff text is compared with what
// is expected. Most tests go through page_of, which also demands an empty error, and made_of,
// which cuts out what a single marker became. The version and the exit statuses reach every page
// through the shared FACTS. The last two tests cover templates that are refused and the option
// itself, which writes to standard output and ends the parse by throwing.
const exit_status_meaning STATUSES[] = {
    {"0", "done"},
    {"1", "the copy failed;\nnothing was written"},
};

const manual_page_facts FACTS{"2.5", STATUSES};

// A program of two commands with every kind of argument a page tells apart.
struct demo_program {
  CLI::App app{"Copies and shows things.", "demo"};
  // CLI11 keeps references to these variables, so they have to live as long as the app is parsed;
  // keeping them beside it in one struct sees to that.
  std::vector<std::string> files;
  std::string to, mode, secret, n;
  bool force = false;

  demo_program() {
    app.set_version_flag("--version", "demo 2.5");
    CLI::App* copy = app.add_subcommand("copy", "Copy the files into a folder");
    // The required option is spelled out in the synopsis, while the optional ones are gathered
    // under OPTIONS. DIR replaces the value's name, which --mode leaves to be made from its own.
    copy->add_option("--to", to, "the folder to copy into")->required()->option_text("DIR");
    CLI::Option* forced = copy->add_flag("--force", force, "replace what is there");
    // The dot in mid-line needs no guard, but the backslash has to come out as \e for roff to
    // print it.
    CLI::Option* moded = copy->add_option("--mode", mode, "how: plain or .hidden\\dots");
    // Said once, but CLI11 records the exclusion on both options, so both entries carry a "not
    // with".
    forced->excludes(moded);
    copy->add_option("--secret", secret, "not for the page")->group("");
    // The vector makes the argument repeatable, hence the dots after FILE, and required leaves off
    // the brackets that N gets.
    copy->add_option("FILE", files, "files to copy")->required();
    CLI::App* show = app.add_subcommand("show", "Show one (or all)");
    show->add_option("N", n, "the thing's number");
  }
};

// manual_page tells of a refusal through the error text, so it is checked here for every caller.
// The check is not fatal: the page is returned even then.
std::string page_of(const CLI::App& app, const std::string& page_template) {
  std::string error;
  const std::string page = manual_page(app, page_template, FACTS, &error);
  EXPECT_EQ(error, "");
  return page;
}

// The lines that `marker` of a template holding every marker becomes.
std::string made_of(const CLI::App& app, const std::string& marker) {
  // Every marker is put under a roff comment line bearing its name, which makes the sections easy
  // to find in the page. The name loses its leading @ there so that the comment does not hold a
  // marker itself.
  std::string page_template;
  for (const char* each : {"@SYNOPSIS@", "@COMMANDS@", "@OPTIONS@", "@EXIT_STATUS@"})
    page_template += std::string(".\\\" ") + (each + 1) + "\n" + each + "\n";
  // A closing comment line ends the last section the same way as the others, so the search for the
  // next comment finds one.
  page_template += ".\\\" end\n";
  const std::string page = page_of(app, page_template);
  // The comment line is four characters of prefix, the marker less its @, and a newline: the
  // marker's size plus 4, so 13 for @OPTIONS@. The marker has to be one of the four above.
  const std::size_t start = page.find(".\\\" " + marker.substr(1) + "\n") + marker.size() + 4;
  return page.substr(start, page.find(".\\\" ", start) - start);
}

TEST(ManualPage, TheSynopsisHasALineForEachCommandAndOneForTheProgramsOwnOptions) {
  demo_program demo;
  EXPECT_EQ(made_of(demo.app, "@SYNOPSIS@"),
            ".SY demo\n"
            "\\fBcopy\\fR \\fB\\-\\-to\\fR \\fIDIR\\fR [\\fIOPTIONS\\fR] \\fIFILE\\fR...\n"
            ".YS\n"
            ".SY demo\n"
            "\\fBshow\\fR [\\fIN\\fR]\n"
            ".YS\n"
            ".SY demo\n"
            "\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n"
            ".YS\n");
}

// Arguments before options, every name of an option, a value named by the option's own name when
// the help gives it none, the options it cannot stand with, and no hidden option or command help.
TEST(ManualPage, EachCommandTellsOfItsArgumentsAndOptionsInRoff) {
  demo_program demo;
  // The description of a command gains a full stop, while the texts of options and arguments stay
  // without one.
  EXPECT_EQ(made_of(demo.app, "@COMMANDS@"),
            ".TP\n"
            "\\fBcopy\\fR \\fB\\-\\-to\\fR \\fIDIR\\fR [\\fIOPTIONS\\fR] \\fIFILE\\fR...\n"
            "Copy the files into a folder.\n"
            ".RS\n"
            ".TP\n\\fIFILE\\fR...\nfiles to copy\n"
            ".TP\n\\fB\\-\\-to\\fR \\fIDIR\\fR\nthe folder to copy into\n"
            ".TP\n\\fB\\-\\-force\\fR\nreplace what is there; not with \\fB\\-\\-mode\\fR\n"
            ".TP\n\\fB\\-\\-mode\\fR \\fIMODE\\fR\nhow: plain or .hidden\\edots; not with "
            "\\fB\\-\\-force\\fR\n"
            ".RE\n"
            ".TP\n"
            "\\fBshow\\fR [\\fIN\\fR]\n"
            "Show one (or all).\n"
            ".RS\n"
            ".TP\n[\\fIN\\fR]\nthe thing's number\n"
            ".RE\n");
  EXPECT_EQ(made_of(demo.app, "@OPTIONS@"),
            ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nPrint this help message and exit\n"
            ".TP\n\\fB\\-\\-version\\fR\nDisplay program version information and exit\n");
}

TEST(ManualPage, ATextLineThatStartsLikeARequestIsKeptAsText) {
  CLI::App app{"", "dotty"};
  std::string value;
  app.add_option("--name", value, ".profile or 'quoted' names");
  // A dot at the start of a line would make roff read a request, so \& of no width goes before it.
  // The newlines in the search string pin the match to a whole line.
  EXPECT_NE(made_of(app, "@OPTIONS@").find("\n\\&.profile or 'quoted' names\n"), std::string::npos);
}

TEST(ManualPage, ExitStatusesAreOneTableForTheHelpAndThePage) {
  // The second line of a meaning is indented by five, two spaces, the one-digit code and two more,
  // to stand under the first. The page below joins the same two lines with a space instead.
  EXPECT_EQ(exit_status_help(STATUSES),
            "Exit status:\n"
            "  0  done\n"
            "  1  the copy failed;\n"
            "     nothing was written\n");
  EXPECT_EQ(made_of(CLI::App{"", "demo"}, "@EXIT_STATUS@"),
            ".TP\n\\fB0\\fR\ndone\n.TP\n\\fB1\\fR\nthe copy failed; nothing was written\n");
}

TEST(ManualPage, TheTemplatesOtherLinesStandAsTheyAreWithTheVersionFilledIn) {
  CLI::App app{"", "plain"};
  // Without a name this removes CLI11's own help flag. The program then has no options at all, so
  // the synopsis is bare and the template passes without @OPTIONS@.
  app.set_help_flag();
  EXPECT_EQ(page_of(app,
                    ".TH PLAIN 1 \"\" \"plain @VERSION@\"\n.SH NAME\nplain \\- a program\n"
                    "@SYNOPSIS@\n@COMMANDS@\n@EXIT_STATUS@\n"),
            ".TH PLAIN 1 \"\" \"plain 2.5\"\n.SH NAME\nplain \\- a program\n.SY plain\n.YS\n"
            ".TP\n\\fB0\\fR\ndone\n.TP\n\\fB1\\fR\nthe copy failed; nothing was written\n");
}

TEST(ManualPage, ATemplateThatLosesPartOfTheCommandLineIsRefused) {
  demo_program demo;
  // In turn: a marker left out, a marker line that is not known, and a misspelt marker inside a
  // line of text. Each has to give an empty page and an error that names the marker.
  const struct {
    const char* page_template;
    const char* reason;
  } cases[] = {
      {"@SYNOPSIS@\n@OPTIONS@\n@EXIT_STATUS@\n", "no line @COMMANDS@"},
      {"@SYNOPSIS@\n@COMMANDS@\n@OPTIONS@\n@EXIT_STATUS@\n@EXAMPLES@\n", "@EXAMPLES@"},
      {"@SYNOPSIS@\n@COMMANDS@\n@OPTIONS@\n@EXIT_STATUS@\nsee @COMANDS@\n", "@COMANDS@"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(manual_page(demo.app, c.page_template, FACTS, &error), "") << c.page_template;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// The page is made when the option is read, so a command added after the option reaches it.
TEST(ManualPage, TheOptionWritesThePageOfEveryCommandAndEndsTheProgram) {
  const test_support::scratch_folder folder;
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before the option reads it.
  std::ofstream(folder.root() / "demo.1.in")
      << "@SYNOPSIS@\n@COMMANDS@\n@OPTIONS@\n@EXIT_STATUS@\n";
  demo_program demo;
  add_manual_page_option(demo.app, FACTS);
  demo.app.add_subcommand("later", "Added after the option");
  // The command line below gives no command, so success also shows that the option acts before
  // this requirement is enforced.
  demo.app.require_subcommand(1);

  const std::string template_file = (folder.root() / "demo.1.in").string();
  const char* argv[] = {"demo", "--manual-page", template_file.c_str()};
  std::ostringstream written;
  // Standard output belongs to the whole process and must be given back before the string stream
  // goes out of scope. EXPECT_THROW catches other exceptions too, so the line that restores it is
  // reached either way.
  std::streambuf* const standard_output = std::cout.rdbuf(written.rdbuf());
  EXPECT_THROW(demo.app.parse(3, argv), CLI::Success);
  std::cout.rdbuf(standard_output);
  EXPECT_NE(written.str().find("\\fBlater\\fR\nAdded after the option.\n"), std::string::npos)
      << written.str();
  EXPECT_EQ(written.str().find("manual"), std::string::npos) << "the option tells of itself";

  const std::string missing = (folder.root() / "none.1.in").string();
  const char* wrong[] = {"demo", "--manual-page", missing.c_str()};
  // A template that cannot be found ends the parse with an error of its own kind, not with the
  // success thrown above.
  EXPECT_THROW(demo.app.parse(3, wrong), CLI::FileError);
}

}  // namespace
