#pragma once

#include <string>
#include <vector>

// Gives a program started under a debugger a console for its output.
void OpenDebugConsole();

// The process's command-line arguments after the program name, in UTF-8. An argument that
// is not valid UTF-16 becomes an empty text in its place.
std::vector<std::string> CollectArguments();

// Converts a wide text to UTF-8; answers "" for no text and for text that is not valid
// UTF-16.
std::string WideToUtf8(const wchar_t *text);
