/*
 * Windows entry point; its parameters go unused because the arguments are read again from the
 * process command line.
 */
#include "host/win/host_entry.h"

#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    return RunHostProgram();
}
