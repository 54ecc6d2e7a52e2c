// The manual page of a program from its command line's commands and options and a page template.
#include "tools/man_pages/manual_page.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "platform/utf8_paths.h"

namespace {

// Text as roff shows it: a backslash is the escape character, and a hyphen is written \- so that
// an option comes out as the ASCII minus that a reader copies into a terminal.
std::string roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  return out;
}

std::string bold(std::string_view text) {
  return "\\fB" + roff(text) + "\\fR";
}
std::string italic(std::string_view text) {
  return "\\fI" + roff(text) + "\\fR";
}

// A line of text: one that starts with a dot or an apostrophe would be read as a request.
std::string text_line(const std::string& text) {
  return (!text.empty() && (text.front() == '.' || text.front() == '\'') ? "\\&" : "") + text +
         "\n";
}

// A command's summary is a sentence on the page.
std::string as_sentence(std::string text) {
  if (!text.empty() &&
      (std::isalnum(static_cast<unsigned char>(text.back())) || text.back() == ')'))
    text += '.';
  return text;
}

bool shown(const CLI::Option* option) {
  return !option->get_group().empty();
}
bool is_flag(const CLI::Option* option) {
  return option->get_expected_max() == 0;
}
bool takes_several(const CLI::Option* option) {
  return option->get_items_expected_max() > 1;
}

// Every command shows its own -h, --help; the page says so once, of the program.
std::vector<const CLI::Option*> options_of(const CLI::App& app, bool positional) {
  return app.get_options([&](const CLI::Option* option) {
    return shown(option) && option->get_positional() == positional &&
           (app.get_parent() == nullptr || option != app.get_help_ptr());
  });
}

std::vector<const CLI::App*> commands_of(const CLI::App& app) {
  return app.get_subcommands([](const CLI::App* command) { return !command->get_group().empty(); });
}

// The value an option takes, by the name its help gives it, else by the option's own name.
std::string value_name(const CLI::Option* option) {
  if (!option->get_option_text().empty()) return option->get_option_text();
  std::string name =
      option->get_lnames().empty() ? option->get_snames().front() : option->get_lnames().front();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
    return c == '-' ? '_' : static_cast<char>(std::toupper(c));
  });
  return name;
}

std::string positional_usage(const CLI::Option* option) {
  const std::string name = option->get_name(true);
  std::string usage = italic(name);
  if (takes_several(option) && name.find("...") == std::string::npos) usage += "...";
  return option->get_required() ? usage : "[" + usage + "]";
}

// "-h, --help" or "--scale N" where the option is told of; a synopsis names it once, by its long
// name where it has one.
std::string option_usage(const CLI::Option* option, bool every_name) {
  std::string names;
  if (every_name) {
    for (const std::string& name : option->get_snames())
      names += (names.empty() ? "" : ", ") + bold("-" + name);
    for (const std::string& name : option->get_lnames())
      names += (names.empty() ? "" : ", ") + bold("--" + name);
  } else {
    names = bold(option->get_name());
  }
  return is_flag(option) ? names : names + " " + italic(value_name(option));
}

// The words after the program's name: the command, the options it cannot do without, the others
// as [OPTIONS], then its arguments.
std::string usage_of(const CLI::App& app) {
  std::vector<std::string> words;
  if (app.get_parent() != nullptr) words.push_back(bold(app.get_name()));
  bool optional_options = false;
  for (const CLI::Option* option : options_of(app, false)) {
    if (option->get_required())
      words.push_back(option_usage(option, false));
    else if (option != app.get_help_ptr())
      optional_options = true;
  }
  if (optional_options) words.push_back("[" + italic("OPTIONS") + "]");
  for (const CLI::Option* option : options_of(app, true)) words.push_back(positional_usage(option));
  std::string usage;
  for (const std::string& word : words) usage += (usage.empty() ? "" : " ") + word;
  return usage;
}

std::string synopsis_line(const std::string& program, const std::string& usage) {
  return ".SY " + roff(program) + "\n" + (usage.empty() ? "" : text_line(usage)) + ".YS\n";
}

// A program of commands has a line for each, and one for its own options, which stand alone.
std::string synopsis(const CLI::App& app) {
  const std::vector<const CLI::App*> commands = commands_of(app);
  if (commands.empty()) return synopsis_line(app.get_name(), usage_of(app));
  std::string lines;
  for (const CLI::App* command : commands)
    lines += synopsis_line(app.get_name(), usage_of(*command));
  std::string own;
  for (const CLI::Option* option : options_of(app, false))
    own += (own.empty() ? "" : " | ") + option_usage(option, false);
  if (!own.empty()) lines += synopsis_line(app.get_name(), own);
  return lines;
}

// An option's help, and the options it cannot stand with, as the parser refuses them.
std::string option_entry(const CLI::Option* option) {
  std::vector<std::string> excluded;
  for (const CLI::Option* other : option->get_excludes())
    excluded.push_back(other->nonpositional() ? bold(other->get_name())
                                              : italic(other->get_name(true)));
  std::sort(excluded.begin(), excluded.end());
  std::string text = roff(option->get_description());
  for (std::size_t i = 0; i < excluded.size(); ++i)
    text += (i > 0 ? " or " : text.empty() ? "Not with " : "; not with ") + excluded[i];
  const std::string usage =
      option->nonpositional() ? option_usage(option, true) : positional_usage(option);
  return ".TP\n" + text_line(usage) + text_line(text);
}

// The arguments first, then the options, as a command's help lists them.
std::string option_entries(const CLI::App& app) {
  std::string entries;
  for (const bool positional : {true, false})
    for (const CLI::Option* option : options_of(app, positional)) entries += option_entry(option);
  return entries;
}

std::string command_entries(const CLI::App& app) {
  std::string entries;
  for (const CLI::App* command : commands_of(app)) {
    entries += ".TP\n" + text_line(usage_of(*command)) +
               text_line(roff(as_sentence(command->get_description())));
    const std::string options = option_entries(*command);
    if (!options.empty()) entries += ".RS\n" + options + ".RE\n";
  }
  return entries;
}

std::string exit_status_entries(std::span<const exit_status_meaning> statuses) {
  std::string entries;
  for (const exit_status_meaning& status : statuses) {
    std::string meaning = status.meaning;
    std::replace(meaning.begin(), meaning.end(), '\n', ' ');
    entries += ".TP\n" + text_line(bold(status.status)) + text_line(roff(meaning));
  }
  return entries;
}

std::string replaced(std::string line, std::string_view marker, const std::string& value) {
  for (std::size_t at = line.find(marker); at != std::string::npos;
       at = line.find(marker, at + value.size()))
    line.replace(at, marker.size(), value);
  return line;
}

// The first @NAME@ of capitals and underscores in a line, or nothing.
std::string_view marker_in(std::string_view line) {
  for (std::size_t at = line.find('@'); at != std::string_view::npos; at = line.find('@', at + 1)) {
    std::size_t end = at + 1;
    while (end < line.size() &&
           (std::isupper(static_cast<unsigned char>(line[end])) || line[end] == '_'))
      ++end;
    if (end > at + 1 && end < line.size() && line[end] == '@') return line.substr(at, end + 1 - at);
  }
  return {};
}

}  // namespace

std::string manual_page(const CLI::App& app, std::string_view page_template,
                        const manual_page_facts& facts, std::string* error) {
  struct section {
    std::string_view marker;
    std::string lines;
    bool placed = false;
  };
  section sections[] = {
      {"@SYNOPSIS@", synopsis(app)},
      {"@COMMANDS@", command_entries(app)},
      {"@OPTIONS@", option_entries(app)},
      {"@EXIT_STATUS@", exit_status_entries(facts.exit_statuses)},
  };
  std::string page;
  std::istringstream lines{std::string(page_template)};
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a template kept with CR LF
    const auto marked = std::find_if(std::begin(sections), std::end(sections),
                                     [&](const section& s) { return line == s.marker; });
    if (marked != std::end(sections)) {
      page += marked->lines;
      marked->placed = true;
      continue;
    }
    line = replaced(line, "@VERSION@", facts.version);
    if (const std::string_view unknown = marker_in(line); !unknown.empty()) {
      *error = "the template's " + std::string(unknown) + " is nothing a page is made of";
      return {};
    }
    page += line + "\n";
  }
  for (const section& s : sections)
    if (!s.placed && !s.lines.empty()) {
      *error = "the template has no line " + std::string(s.marker) + " for what the program has";
      return {};
    }
  return page;
}

void add_manual_page_option(CLI::App& app, manual_page_facts facts) {
  app.add_option_function<std::string>(
         "--manual-page",
         [&app, facts](const std::string& template_file) {
           std::ifstream file(path_of(template_file), std::ios::binary);
           if (!file.is_open()) throw CLI::FileError(template_file + ": cannot be read");
           std::ostringstream text;
           text << file.rdbuf();
           std::string error;
           const std::string page = manual_page(app, text.str(), facts, &error);
           if (page.empty()) throw CLI::ValidationError(template_file, error);
           std::cout << page;
           throw CLI::Success();
         },
         "write the program's manual page from the page template TEMPLATE")
      ->group("");
}
