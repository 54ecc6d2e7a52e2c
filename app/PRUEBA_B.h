// The entry point: graphics start, the start-up and shut-down order.
#pragma once

void InicializaSVGA();
int DetectVGA256();
// The whole program, from graphics start to the farewell; returns the exit code of a normal run.
int kolmi_main();
