// Drives the Windows host's classes under Wine and prints what it sees, one fact a line,
// for run_wine_tests.py. Usage: host_win_probe <case> [arguments].

#include "host/win/engine_window.h"
#include "host/win/host_entry.h"
#include "host/win/process_utilities.h"
#include "host/win/win32_window.h"
#include "host/win/window_class_registry.h"
#include "tests/host_win/mingw/stand_in_hooks.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

// Registry key and value holding the light-or-dark app theme, which setThemeValue rewrites before
// each theme step.
constexpr wchar_t kThemeKey[]
    = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

// Prints bytes as lowercase hex, two digits a byte, high nibble first; bytes 0x0a 0xff print as
// 0aff. Empty input prints - so the field is never blank.
std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}

// Prints the window's outer rectangle as left, top, width and height in screen coordinates.
void printRect(const char *label, HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    std::printf("%s %ld %ld %ld %ld\n", label, rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
}

// True while the host's window class is registered for this module; entryCase checks it around the
// host program.
bool classRegistered()
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof(info);
    return GetClassInfoExW(GetModuleHandleW(nullptr), WindowClassRegistry::className(), &info);
}

// A top-level window that records its hooks, as a derived window would see them.
class ProbeWindow : public Win32Window
{
public:
    // Hook log in call order, printed by reopenCase.
    std::vector<std::string> events;
    // Small numbers given to window handles on first sight, so output can name windows without
    // printing handle values.
    std::map<HWND, int> numbers;

    HWND handle() const { return windowHandle; }

    // Returns the handle's number, giving a new handle size + 1; the first handle seen is 1, the
    // next 2.
    int numberOf(HWND window)
    {
        auto found = numbers.find(window);
        if (found != numbers.end())
            return found->second;
        const int number = static_cast<int>(numbers.size()) + 1;
        numbers[window] = number;
        return number;
    }

protected:
    bool OnWindowCreated() override
    {
        std::string line = "created " + std::to_string(numberOf(windowHandle));
        // For every other window seen so far, records whether it still exists. On a reopen this
        // shows whether the first window was gone before the second was created.
        for (const auto &[window, number] : numbers) {
            if (window != windowHandle)
                line += " window" + std::to_string(number)
                        + "-exists=" + std::to_string(IsWindow(window) ? 1 : 0);
        }
        events.push_back(line);
        // The base result is returned unchanged, so recording never alters whether creation
        // succeeds.
        return Win32Window::OnWindowCreated();
    }

    void OnWindowDestroyed() override
    {
        events.push_back("on-window-destroyed");
        Win32Window::OnWindowDestroyed();
    }

    LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override
    {
        // WM_DESTROY is logged with the receiving window's number, placing each teardown relative
        // to the creation lines.
        if (message == WM_DESTROY)
            events.push_back("wm-destroy " + std::to_string(numberOf(window)));
        return Win32Window::HandleWindowMessage(window, message, wparam, lparam);
    }
};

// Exposes the EngineWindow's handle so messages can be sent to it directly.
class ProbeEngineWindow : public EngineWindow
{
public:
    using EngineWindow::EngineWindow;
    HWND handle() const { return windowHandle; }
};

// --- Watching the title-bar attribute: the program's own import of DwmSetWindowAttribute
// is redirected to a recorder that forwards to the system.

using DwmSetAttributeFunction = HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD);
// The real DwmSetWindowAttribute, taken from the import slot when it is replaced; null until
// watchTitleBar runs.
DwmSetAttributeFunction systemSetAttribute = nullptr;

// One recorded call. value is the BOOL argument, or -1 when the data is null or not BOOL-sized.
struct AttributeCall
{
    HWND window;
    DWORD attribute;
    long value;
    DWORD size;
};
std::vector<AttributeCall> attributeCalls;

// Logs the call, then forwards it so the window still gets the real effect; without a saved
// original it just returns S_OK.
HRESULT WINAPI recordSetAttribute(HWND window, DWORD attribute, LPCVOID data, DWORD size)
{
    long value = -1;
    if (data && size == sizeof(BOOL))
        value = *static_cast<const BOOL *>(data);
    attributeCalls.push_back({window, attribute, value, size});
    return systemSetAttribute ? systemSetAttribute(window, attribute, data, size) : S_OK;
}

// Walks this executable's PE import table. It finds the descriptor for library by case-insensitive
// name, then steps the name thunks and address slots together. For the import named function it
// swaps the slot for replacement and returns the old address through original. Ordinal imports
// carry no name and are skipped. Only calls made through this module's own import table are
// caught.
bool redirectImport(const char *library, const char *function, void *replacement, void **original)
{
    auto *base = reinterpret_cast<BYTE *>(GetModuleHandleW(nullptr));
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader
                                              .DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto *descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
    for (; descriptor->Name; ++descriptor) {
        if (_stricmp(reinterpret_cast<const char *>(base + descriptor->Name), library) != 0)
            continue;
        auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + descriptor->OriginalFirstThunk);
        auto *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + descriptor->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto *byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(
                base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(byName->Name), function) != 0)
                continue;
            DWORD protection = 0;
            // Import slots may sit on read-only pages, so the page is made writable for the swap
            // and its old protection is restored afterwards.
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), PAGE_READWRITE,
                           &protection);
            *original = reinterpret_cast<void *>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof(slots->u1.Function), protection, &protection);
            return true;
        }
    }
    // No import by that name was found; watchTitleBar treats this as fatal.
    return false;
}

// Must run before a window opens, so the attribute calls made while opening are recorded. It exits
// with 2 if the import cannot be redirected.
void watchTitleBar()
{
    void *original = nullptr;
    if (!redirectImport("dwmapi.dll", "DwmSetWindowAttribute",
                        reinterpret_cast<void *>(&recordSetAttribute), &original)) {
        std::printf("error cannot redirect DwmSetWindowAttribute\n");
        std::exit(2);
    }
    systemSetAttribute = reinterpret_cast<DwmSetAttributeFunction>(original);
}

// "0" and "1": the DWORD value; "text": a value of the wrong type; "none": no value.
void setThemeValue(const std::string &state)
{
    // The value is deleted first, so each state starts clean and none leaves it absent.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kThemeKey, kLightThemeValue);
    if (state == "none")
        return;
    if (state == "text") {
        const wchar_t text[] = L"0";
        RegSetKeyValueW(HKEY_CURRENT_USER, kThemeKey, kLightThemeValue, REG_SZ, text, sizeof(text));
        return;
    }
    // Any other state is parsed as a number; text that is not a number makes std::stoul throw.
    const DWORD value = std::stoul(state);
    RegSetKeyValueW(HKEY_CURRENT_USER, kThemeKey, kLightThemeValue, REG_DWORD, &value,
                    sizeof(value));
}

// Prints the count, then one line per call tagged with the phase and whether it targeted the
// probe's window. It then clears the log, so each phase shows only its own calls.
void printAttributeCalls(const char *phase, HWND window)
{
    std::printf("%s calls=%zu\n", phase, attributeCalls.size());
    for (const AttributeCall &call : attributeCalls) {
        std::printf("%s attribute=%lu value=%ld size=%lu own-window=%d\n", phase, call.attribute,
                    call.value, call.size, call.window == window ? 1 : 0);
    }
    attributeCalls.clear();
}

// --- Cases

int geometryCase(int argc, char **argv)
{
    // Needs x, y, width and height after the case name; otherwise it returns the usage code 2.
    if (argc < 6)
        return 2;
    ProbeWindow window;
    const Win32Window::Point origin{static_cast<unsigned>(std::stoul(argv[2])),
                                    static_cast<unsigned>(std::stoul(argv[3]))};
    const Win32Window::Size size{static_cast<unsigned>(std::stoul(argv[4])),
                                 static_cast<unsigned>(std::stoul(argv[5]))};
    // Prints whether opening succeeded and whether the window is already visible, then its outer
    // rectangle.
    const bool opened = window.OpenTopLevel(L"probe", origin, size);
    std::printf("opened %d visible %d\n", opened ? 1 : 0, IsWindowVisible(window.handle()) ? 1 : 0);
    printRect("rect", window.handle());
    return 0;
}

// The window cannot be made smaller than its minimum client area.
int minimumCase()
{
    ProbeWindow window;
    // The minimum is set before opening; a 640x480 resize is then tried, and the client size left
    // after it is printed.
    window.SetMinimumSize({1024, 640});
    window.OpenTopLevel(L"probe", {10, 10}, {1280, 720});
    SetWindowPos(window.handle(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    GetClientRect(window.handle(), &client);
    std::printf("client-after-shrink %ld %ld\n", client.right, client.bottom);
    return 0;
}

int themeCase(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    // The hook is installed before the registry is set and the window is opened, so the open phase
    // sees every attribute call.
    watchTitleBar();
    setThemeValue(argv[2]);
    ProbeWindow window;
    window.OpenTopLevel(L"probe", {10, 10}, {640, 480});
    printAttributeCalls("open", window.handle());
    // Each further argument is a theme change announced by the system.
    for (int i = 3; i < argc; ++i) {
        setThemeValue(argv[i]);
        // The theme-change message is sent by hand after the registry changes; the calls made in
        // reaction are printed under change-<state>.
        SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        printAttributeCalls((std::string("change-") + argv[i]).c_str(), window.handle());
    }
    return 0;
}

// Maps the child's screen rectangle into the parent's client coordinates, as its two corner
// points, and prints 1 only if it equals the client rect exactly.
void printClientFill(const char *label, HWND parent, HWND child)
{
    RECT client{};
    GetClientRect(parent, &client);
    RECT content{};
    GetWindowRect(child, &content);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&content), 2);
    std::printf("%s fills=%d\n", label, EqualRect(&client, &content) ? 1 : 0);
}

// Content placement and the DPI-change rectangle.
int layoutCase()
{
    ProbeWindow window;
    window.OpenTopLevel(L"probe", {10, 10}, {640, 480});
    // The content starts as an unowned popup, so the parent check shows whether AttachContent
    // adopted it into the window.
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    window.AttachContent(child);
    const bool adopted = GetAncestor(child, GA_PARENT) == window.handle();
    std::printf("content-parent-is-window %d\n", adopted ? 1 : 0);
    std::printf("content-focused %d\n", GetFocus() == child ? 1 : 0);
    printClientFill("attached", window.handle(), child);

    // The suggested rectangle is 800x650 at 100,50, sent with 144 DPI on both axes. The printed
    // rect shows whether the window took it, and the fill line whether the content followed.
    RECT suggested{100, 50, 900, 700};
    SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    printRect("dpi-changed-rect", window.handle());
    printClientFill("dpi-changed", window.handle(), child);
    return 0;
}

int reopenCase()
{
    ProbeWindow window;
    window.OpenTopLevel(L"first", {10, 10}, {640, 480});
    // The same object opens twice; the event log gives the creation and destruction order of the
    // two windows.
    window.OpenTopLevel(L"second", {20, 20}, {640, 480});
    for (const std::string &event : window.events)
        std::printf("event %s\n", event.c_str());
    return 0;
}

int entryCase()
{
    std::printf("class-registered-before %d\n", classRegistered() ? 1 : 0);
    // Runs the whole host program in this process, then reports its exit code and whether the
    // window class outlived it.
    const int code = RunHostProgram();
    std::printf("exit %d\n", code);
    std::printf("class-registered-after %d\n", classRegistered() ? 1 : 0);
    return 0;
}

int messagesCase()
{
    // A WM_FONTCHANGE is sent straight to an opened engine window, and the handler's return value
    // is printed.
    ProbeEngineWindow window(EngineProject(L"data"));
    if (!window.OpenTopLevel(L"probe", {10, 10}, {640, 480})) {
        std::printf("error window not opened\n");
        return 2;
    }
    const LRESULT result = SendMessageW(window.handle(), WM_FONTCHANGE, 0, 0);
    std::printf("font-change-result %lld\n", static_cast<long long>(result));
    return 0;
}

// Leaves the console it was started with and opens one of its own: what follows must no
// longer reach the original standard output.
int consoleCase()
{
    std::printf("before\n");
    // Output is written through both stdio and iostreams, before and after the switch, so each
    // path is checked.
    std::cout << "cout-before" << std::endl;
    FreeConsole();
    OpenDebugConsole();
    std::printf("printf-after\n");
    std::cout << "cout-after" << std::endl;
    std::fprintf(stderr, "stderr-after\n");
    const std::string line = std::string("console-window ") + (GetConsoleWindow() ? "1" : "0");
    // Whether a console window now exists is reported through StandInLog, since stdout should no
    // longer reach the caller.
    StandInLog(line.c_str());
    return 0;
}

std::wstring decodeEscapes(const char *text)
{
    std::wstring out;
    for (const char *p = text; *p;) {
        if (p[0] == '\\' && p[1] == 'u' && std::strlen(p) >= 6) {
            out += static_cast<wchar_t>(std::stoul(std::string(p + 2, 4), nullptr, 16));
            p += 6;
        } else {
            out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
            ++p;
        }
    }
    return out;
}

// Starts a program with arguments given in ASCII with \uXXXX escapes (which may name lone
// surrogates) and prints its exit code.
int spawnCase(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    // Every part, the program path included, is wrapped in double quotes and joined with single
    // spaces.
    std::wstring commandLine = L"\"" + decodeEscapes(argv[2]) + L"\"";
    for (int i = 3; i < argc; ++i)
        commandLine += L" \"" + decodeEscapes(argv[i]) + L"\"";

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so the wstring's writable buffer is passed
    // rather than a constant.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::printf("error cannot start %lu\n", GetLastError());
        return 2;
    }
    // Waits at most 60000 ms, then reads the exit code and closes both handles.
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("exit %lu\n", code);
    return 0;
}

int utf8Case()
{
    struct Sample
    {
        const char *name;
        std::vector<wchar_t> text;
        bool none;
    };
    // Each sample is a null-terminated UTF-16 array, except none, which passes a null pointer.
    // They cover empty text, a valid surrogate pair, and lone or cut-off surrogates; the converted
    // bytes are printed in hex.
    const Sample samples[] = {
        {"none", {}, true},
        {"empty", {0}, false},
        {"ascii", {L'a', L'b', L'c', 0}, false},
        {"turkish", {0x00E7, 0x0131, 0x011F, 0x00F6, 0x015F, 0x00FC, L' ', 0x0130, 0}, false},
        {"pair", {0xD83D, 0xDE00, 0}, false},
        {"lone-high", {L'a', 0xD800, L'b', 0}, false},
        {"lone-low", {0xDC00, 0}, false},
        {"high-at-end", {L'x', 0xD83D, 0}, false},
    };
    for (const Sample &sample : samples) {
        const std::string converted = WideToUtf8(sample.none ? nullptr : sample.text.data());
        std::printf("utf8 %s %s\n", sample.name, hex(converted).c_str());
    }
    return 0;
}

// Converts the version names and values to UTF-8 for printf.
std::string narrow(const wchar_t *text)
{
    return WideToUtf8(text);
}

int resourcesCase(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const std::wstring path = decodeEscapes(argv[2]);
    // Loaded as data and image resource only, so the file's code is not run while its resources
    // are read.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        std::printf("error cannot load %lu\n", GetLastError());
        return 2;
    }

    // Icon group 101 is a 6-byte header with the image count at offset 4, followed by one 14-byte
    // entry per image.
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    if (group) {
        const auto *data = static_cast<const BYTE *>(LockResource(LoadResource(module, group)));
        const WORD count = *reinterpret_cast<const WORD *>(data + 4);
        std::printf("icon-group images=%u\n", count);
        for (WORD i = 0; i < count; ++i) {
            // GRPICONDIRENTRY: 14 bytes; the image id is its last WORD.
            const BYTE *entry = data + 6 + i * 14;
            const WORD id = *reinterpret_cast<const WORD *>(entry + 12);
            HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON);
            const auto *bytes = static_cast<const BYTE *>(LockResource(LoadResource(module, image)));
            // An image is either PNG, with big-endian width and height at offsets 16 and 20 in its
            // header chunk, or a BITMAPINFOHEADER. The bitmap height counts the image and its mask
            // together, hence the halving.
            const bool png = bytes && std::memcmp(bytes, "\x89PNG", 4) == 0;
            unsigned width = 0;
            unsigned height = 0;
            if (png) {
                width = (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19];
                height = (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23];
            } else if (bytes) {
                const auto *info = reinterpret_cast<const BITMAPINFOHEADER *>(bytes);
                width = info->biWidth;
                height = info->biHeight / 2;
            }
            std::printf("icon-image %ux%u\n", width, height);
        }
    } else {
        std::printf("icon-group missing\n");
    }

    // Manifest resource 1 is printed as hex, so the whole text fits on one line whatever it
    // contains.
    HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    if (manifest) {
        const auto *text = static_cast<const char *>(LockResource(LoadResource(module, manifest)));
        std::printf("manifest %s\n",
                    hex(std::string(text, SizeofResource(module, manifest))).c_str());
    } else {
        std::printf("manifest missing\n");
    }
    FreeLibrary(module);

    DWORD ignored = 0;
    // Version info is read from the file by path, separately from the module just freed.
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<BYTE> block(size);
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        std::printf("version missing\n");
        return 0;
    }
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The root block holds the fixed file and product versions, each as four 16-bit parts packed
    // in two DWORDs, high word first.
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length)) {
        std::printf("fixed file=%u.%u.%u.%u product=%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
                    LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                    LOWORD(fixed->dwFileVersionLS), HIWORD(fixed->dwProductVersionMS),
                    LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                    LOWORD(fixed->dwProductVersionLS));
    }
    struct Translation
    {
        WORD language;
        WORD codePage;
    } *translation = nullptr;
    // The first translation entry supplies the language and code page used to build every
    // StringFileInfo query.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translation), &length)
        || length < sizeof(Translation)) {
        std::printf("translation missing\n");
        return 0;
    }
    const wchar_t *names[] = {L"CompanyName",   L"FileDescription",  L"FileVersion",
                              L"InternalName",  L"OriginalFilename", L"ProductName",
                              L"ProductVersion"};
    for (const wchar_t *name : names) {
        wchar_t query[128];
        std::swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
                      translation->codePage, name);
        wchar_t *value = nullptr;
        if (VerQueryValueW(block.data(), query, reinterpret_cast<void **>(&value), &length))
            std::printf("string %s=%s\n", narrow(name).c_str(), narrow(value).c_str());
        else
            std::printf("string %s missing\n", narrow(name).c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // stdout is unbuffered, so each line leaves at once, even if the process is ended abruptly.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Exit 2 marks a usage or setup error; cases that ran return 0 and report their findings as
    // lines.
    if (argc < 2) {
        std::printf("usage: host_win_probe <case> ...\n");
        return 2;
    }
    const std::string name = argv[1];
    if (name == "geometry")
        return geometryCase(argc, argv);
    if (name == "minimum")
        return minimumCase();
    if (name == "theme")
        return themeCase(argc, argv);
    if (name == "layout")
        return layoutCase();
    if (name == "reopen")
        return reopenCase();
    if (name == "entry")
        return entryCase();
    if (name == "messages")
        return messagesCase();
    if (name == "console")
        return consoleCase();
    if (name == "spawn")
        return spawnCase(argc, argv);
    if (name == "utf8")
        return utf8Case();
    if (name == "resources")
        return resourcesCase(argc, argv);
    std::printf("usage: unknown case %s\n", name.c_str());
    return 2;
}
