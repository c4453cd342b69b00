#pragma once

// The program's run from start to end: console, COM, engine project, main window and
// message loop. Answers the process exit code.
int RunHostProgram();
