// The manual page of a program, written from the command line its help is made of: each command
// and option that a program gives its parser reaches the page's synopsis and option lists by
// itself, beside the prose of a page template.
#pragma once

#include <CLI/CLI.hpp>
#include <span>
#include <string>
#include <string_view>

#include "tools/man_pages/exit_statuses.h"

// What a page template is filled with besides the command line.
struct manual_page_facts {
  std::string version;
  std::span<const exit_status_meaning> exit_statuses;
};

// The page in the manual's roff form: `page_template` with its lines @SYNOPSIS@, @COMMANDS@,
// @OPTIONS@ and @EXIT_STATUS@ made from `app` and `facts`, and @VERSION@ replaced wherever it
// stands. Empty, with the reason in `error`, for a template that lacks a line the program has
// something for (a program with commands needs @COMMANDS@) or holds a line of the form @NAME@
// that is none of them.
std::string manual_page(const CLI::App& app, std::string_view page_template,
                        const manual_page_facts& facts, std::string* error);

// Gives `app` the option --manual-page TEMPLATE, which its help does not show: it writes the
// program's page, from TEMPLATE and from the commands and options `app` holds when the command
// line is read, to standard output and ends the program. The build writes the installed pages so.
void add_manual_page_option(CLI::App& app, manual_page_facts facts);
