// Compiled into every program of the Windows build: its standard streams carry the bytes they
// are given, as on the other systems. The run-time library would otherwise put a CR before every
// LF written (breaking the system's own line ends and byte-exact exports) and take CRs away and
// stop at a Ctrl+Z when reading.
//
// A program of the desktop (the editor) has no console of its own: started from a console, it
// writes the streams it was not handed (to a file or a pipe) to that one, as a console program
// would; started from Explorer it has none, and what it writes there goes nowhere.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

bool handed(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Standard output and standard error to the console of the program that started this one, for
// those it was not handed. Standard input stays as it is: the console's keys belong to its shell.
void write_to_the_starting_console() {
  const bool output = handed(STD_OUTPUT_HANDLE), error = handed(STD_ERROR_HANDLE);
  if ((output && error) || AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;
  if (!output && std::freopen("CONOUT$", "w", stdout) != nullptr)
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))));
  if (!error && std::freopen("CONOUT$", "w", stderr) != nullptr)
    SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
}

struct standard_streams_set_up {
  standard_streams_set_up() {
    write_to_the_starting_console();
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
  }
};
const standard_streams_set_up at_start;

}  // namespace
