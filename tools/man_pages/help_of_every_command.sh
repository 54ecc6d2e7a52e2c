#!/usr/bin/env bash
# help_of_every_command.sh NAME PROGRAM [--help|--version]: what help2man reads to write the
# manual page of NAME: the program's --help, followed by the --help of each command listed under
# "Subcommands:", so that the page names every option of every command as the program has it.
# The program is started under NAME, which its texts then show instead of the build path.
set -euo pipefail
name=$1
program=$2
shift 2

run() { (exec -a "$name" "$program" "$@"); }

if [ "${1:-}" != --help ]; then
  run "$@"
  exit
fi
run --help
commands=$(run --help | sed -n '/^Subcommands:/,/^$/p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
# Each command becomes a section of its own, headed by its name: its purpose, its usage, then its
# arguments and options, without the headings and the --help line that every command repeats.
for command in $commands; do
  printf '\n%s:\n' "$command"
  run "$command" --help | sed -e '/^Positionals:$/d' -e '/^Options:$/d' -e '/^  -h,--help /d' \
    -e 's/^Usage: \(.*\)/\n  \1\n/' -e '1s/^/  /'
done
