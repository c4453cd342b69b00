/*
 * Start-up helpers for the host: a console for debug output, and the command-line arguments
 * converted from UTF-16 to UTF-8.
 */
#include "host/win/process_utilities.h"

#include "host/win/engine_embedding.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <io.h>
#include <iostream>

void OpenDebugConsole()
{
    // AllocConsole fails when the process already has a console, and then nothing is redirected.
    if (!AllocConsole())
        return;

    FILE *stream = nullptr;
    // The C runtime streams are reopened on the new console's output device; the C++ streams and
    // the engine library's output are then synchronised with them.
    if (freopen_s(&stream, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);

    std::ios::sync_with_stdio();
    VeltoraResyncOutputStreams();
}

std::vector<std::string> CollectArguments()
{
    int count = 0;
    // Index 0 is the program name and is skipped; the array must be released with LocalFree.
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return {};

    std::vector<std::string> list;
    for (int i = 1; i < count; ++i)
        list.push_back(WideToUtf8(arguments[i]));
    LocalFree(arguments);
    return list;
}

std::string WideToUtf8(const wchar_t *text)
{
    if (!text)
        return {};

    // With length -1 the count includes the terminating null, and WC_ERR_INVALID_CHARS makes it 0
    // for invalid UTF-16. For L"ağ", size is 4 and length is 3.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0,
                                         nullptr, nullptr);
    const int length = size - 1;
    if (size == 0 || length == 0)
        return {};

    std::string buffer(length, '\0');
    // This call passes the exact character count, so no terminator is written and the buffer of
    // length bytes is filled exactly.
    const int converted = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text,
                                              static_cast<int>(std::wcslen(text)), buffer.data(),
                                              length, nullptr, nullptr);
    if (converted == 0)
        return {};
    return buffer;
}
