// A way into graphics mode for programs built on the toolkit, ending the program when the
// graphics library refuses.
#include <cstdlib>
#include <string>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "machine/console.h"
#include "machine/failure_line.h"
#include "machine/graphics/graphics.h"
#include "machine/keyboard/keyboard.h"

void Initialize(int GraphDriver, int GraphMode) {
  initgraph(&GraphDriver, &GraphMode, "");
  const int errorcode = graphresult();
  if (errorcode != grOk) ErrorOccurred(errorcode);
}

void ErrorOccurred(int errorcode) {
  write_noted_failure_line("display", grapherrormsg(errorcode));
  print_stdout("Graphics error: %s\n", grapherrormsg(errorcode));
  print_stdout("Press any key to halt:");
  const std::string text = std::string("Graphics error: ") + grapherrormsg(errorcode);
  if (!failure_shown_in_message_box(text.c_str())) getch();
  std::exit(1);
}
