// Compiled into every program of the Windows build: its standard streams carry the bytes they
// are given, as on the other systems. The run-time library would otherwise put a CR before every
// LF written (breaking the system's own line ends and byte-exact exports) and take CRs away and
// stop at a Ctrl+Z when reading.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

struct binary_standard_streams {
  binary_standard_streams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
  }
};
const binary_standard_streams at_start;

}  // namespace
