// The kolmi-layout command: lists, draws and writes the layout definition files of the button
// toolkit. Kept apart from main so that the tests run it in-process.
#pragma once

// Returns the exit status: 0 when done, the reader's result when it refused a file, 1 when an
// output cannot be written or the icon file is not one, 2 for a command line it cannot follow.
int kolmi_layout_main(int argc, char** argv);
