// A stand-in for the UI engine's Windows embedding library, for the host's tests. It makes
// a child view, draws numbered frames into it and writes every call it gets to a log.
//
// Settings, read from the environment:
//   VELTORA_STANDIN_LOG          file that receives the call log
//   VELTORA_STANDIN_DPI          monitor DPI to report (default 96)
//   VELTORA_STANDIN_REFUSE_VIEW  "1": refuse to create the view controller
//   VELTORA_STANDIN_EARLY_FRAME  "1": draw the first frame while the view is created
//   VELTORA_STANDIN_CLOSE        "1": close the top-level window once it shows after a frame
//   VELTORA_STANDIN_CLAIM        "<message>:<result>": handle that top-level message

#include "host/win/engine_embedding.h"
#include "tests/host_win/mingw/stand_in_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Registrar handed to a plug-in; it keeps only the plug-in name it was asked for, which
// StandInRegistrarName returns.
struct VeltoraPluginRegistrarState
{
    std::string name;
};

// Owns its registrars and holds at most one armed next-frame callback with its user data, which
// drawFrame takes and clears.
struct VeltoraEngineState
{
    // Held through unique_ptr so each registrar's address stays fixed while the vector grows;
    // registrars live until the engine is deleted.
    std::vector<std::unique_ptr<VeltoraPluginRegistrarState>> registrars;
    VeltoraFrameCallback nextFrameCallback = nullptr;
    void *nextFrameData = nullptr;
};

struct VeltoraViewState
{
    HWND window = nullptr;
};

// parking is a hidden popup that first parents the view; framePending folds draw requests
// together; frames counts frames drawn.
struct VeltoraViewControllerState
{
    VeltoraEngineRef engine = nullptr;
    VeltoraViewState view;
    HWND parking = nullptr;
    bool framePending = false;
    int frames = 0;
};

namespace {

constexpr UINT kDrawFrameMessage = WM_APP + 1;
constexpr wchar_t kViewClass[] = L"VeltoraStandInView";

// Gives empty when the variable is unset, empty, or 512 characters or longer, since
// GetEnvironmentVariableA then returns a size at least as large as the buffer.
std::string setting(const char *name)
{
    char value[512];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    if (length == 0 || length >= sizeof(value))
        return {};
    return value;
}

// Only the exact value "1" turns a setting on.
bool enabled(const char *name)
{
    return setting(name) == "1";
}

// Lower-case hex, high nibble first, keeps log lines single-line ASCII; empty input gives "-" so a
// field never vanishes.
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

// Each wchar_t is written as its low byte, then its second byte: L"A" gives bytes 41 00 and hex
// "4100". Null or empty text gives "-".
std::string wideHex(const wchar_t *text)
{
    if (!text)
        return "-";
    std::string bytes;
    for (const wchar_t *p = text; *p; ++p) {
        bytes += static_cast<char>(*p & 0xff);
        bytes += static_cast<char>((*p >> 8) & 0xff);
    }
    return hex(bytes);
}

void logLine(const std::string &line)
{
    StandInLog(line.c_str());
}

// Paints a dark fill with a "frame N" label, logs the top-level window's visibility, then runs an
// armed next-frame callback at most once and logs the top-level window as it stands afterwards.
void drawFrame(VeltoraViewControllerState *controller)
{
    ++controller->frames;
    HWND view = controller->view.window;
    // While the view is still parked, the root is the hidden parking popup.
    HWND root = GetAncestor(view, GA_ROOT);

    HDC dc = GetDC(view);
    RECT area;
    GetClientRect(view, &area);
    HBRUSH brush = CreateSolidBrush(RGB(18, 32, 64));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    const std::wstring label = L"frame " + std::to_wstring(controller->frames);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutW(dc, 16, 16, label.c_str(), static_cast<int>(label.size()));
    ReleaseDC(view, dc);

    logLine("frame " + std::to_string(controller->frames)
            + " root-visible=" + std::to_string(IsWindowVisible(root) ? 1 : 0));

    VeltoraEngineState *engine = controller->engine;
    if (!engine->nextFrameCallback)
        return;
    // Cleared before it runs, so the callback fires once per arming and may arm a new one from
    // inside itself.
    VeltoraFrameCallback callback = engine->nextFrameCallback;
    void *data = engine->nextFrameData;
    engine->nextFrameCallback = nullptr;
    engine->nextFrameData = nullptr;
    callback(data);

    // Logs the root's left,top,width,height, its title in hex, and whether the view's direct
    // parent is the root.
    RECT frame{};
    GetWindowRect(root, &frame);
    wchar_t title[256] = {};
    GetWindowTextW(root, title, 256);
    const bool visible = IsWindowVisible(root);
    logLine("callback-ran root-visible=" + std::to_string(visible ? 1 : 0)
            + " rect=" + std::to_string(frame.left) + "," + std::to_string(frame.top) + ","
            + std::to_string(frame.right - frame.left) + ","
            + std::to_string(frame.bottom - frame.top) + " title=" + wideHex(title)
            + " view-parent-is-root=" + std::to_string(GetParent(view) == root ? 1 : 0));
    // Posted, so the close arrives after this frame ends; a frame drawn while parked never closes
    // anything.
    if (visible && enabled("VELTORA_STANDIN_CLOSE"))
        PostMessageW(root, WM_CLOSE, 0, 0);
}

// At most one draw message is queued until the view handles it; requests in between share that
// frame.
void requestFrame(VeltoraViewControllerState *controller)
{
    if (controller->framePending)
        return;
    controller->framePending = true;
    PostMessageW(controller->view.window, kDrawFrameMessage, 0, 0);
}

LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Null for the parking popup, during the view's creation and after
    // VeltoraViewControllerDestroy; a draw message then falls to DefWindowProcW.
    auto *controller = reinterpret_cast<VeltoraViewControllerState *>(
        GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kDrawFrameMessage && controller) {
        // Cleared before drawing, so a request made during the frame queues a new one.
        controller->framePending = false;
        drawFrame(controller);
        return 0;
    }
    // Validates without drawing so WM_PAINT stops recurring; all painting happens in drawFrame.
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void registerViewClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = viewProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kViewClass;
    RegisterClassW(&windowClass);
    registered = true;
}

} // namespace

extern "C" {

// Reads the setting and opens, appends and closes the file for every line, so lines from the
// plug-in libraries land in one file in call order; binary mode leaves "\n" untranslated.
void StandInLog(const char *line)
{
    const std::string path = setting("VELTORA_STANDIN_LOG");
    if (path.empty())
        return;
    FILE *file = std::fopen(path.c_str(), "ab");
    if (!file)
        return;
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
}

const char *StandInRegistrarName(VeltoraPluginRegistrarRef registrar)
{
    return registrar ? registrar->name.c_str() : "";
}

VeltoraEngineRef VeltoraEngineCreate(const VeltoraEngineProperties *properties)
{
    std::string line = "engine-create assets=" + wideHex(properties->assetFolder)
                       + " icu=" + wideHex(properties->icuDataFile)
                       + " app=" + wideHex(properties->appLibrary) + " entry="
                       + hex(properties->entryName ? properties->entryName : "") + " options=";
    for (int i = 0; i < 4; ++i)
        line += std::to_string(properties->engineOptions[i]) + (i < 3 ? "," : "");
    line += " flag=" + std::to_string(properties->engineFlag)
            + " args=" + std::to_string(properties->entryArgumentCount);
    logLine(line);
    for (int i = 0; i < properties->entryArgumentCount; ++i)
        logLine("arg " + std::to_string(i) + " " + hex(properties->entryArguments[i]));
    // Freed by VeltoraEngineDestroy, or by VeltoraViewControllerDestroy once a controller holds
    // it.
    return new VeltoraEngineState;
}

void VeltoraEngineDestroy(VeltoraEngineRef engine)
{
    logLine("engine-destroy");
    delete engine;
}

void VeltoraEngineReloadSystemFonts(VeltoraEngineRef)
{
    logLine("reload-fonts");
}

void VeltoraEngineSetNextFrameCallback(VeltoraEngineRef engine, VeltoraFrameCallback callback,
                                       void *userData)
{
    logLine("callback-armed");
    // Replaces any earlier callback that has not yet run.
    engine->nextFrameCallback = callback;
    engine->nextFrameData = userData;
}

VeltoraPluginRegistrarRef VeltoraEngineGetRegistrarForPlugin(VeltoraEngineRef engine,
                                                             const char *pluginName)
{
    logLine(std::string("registrar ") + pluginName);
    // A new registrar for every call, even for a plug-in name asked for twice.
    engine->registrars.push_back(std::make_unique<VeltoraPluginRegistrarState>());
    engine->registrars.back()->name = pluginName;
    return engine->registrars.back().get();
}

VeltoraViewControllerRef VeltoraViewControllerCreate(int width, int height, VeltoraEngineRef engine)
{
    if (enabled("VELTORA_STANDIN_REFUSE_VIEW")) {
        logLine("controller-refused");
        return nullptr;
    }
    registerViewClass();
    auto *controller = new VeltoraViewControllerState;
    controller->engine = engine;
    // The view starts in a hidden window of its own until the host adopts it.
    controller->parking = CreateWindowExW(0, kViewClass, L"", WS_POPUP, 0, 0, width, height,
                                          nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // WS_VISIBLE marks the view itself visible; it shows only once its parent is shown.
    controller->view.window = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                              width, height, controller->parking, nullptr,
                                              GetModuleHandleW(nullptr), nullptr);
    // Stored after creation, so messages sent during CreateWindowExW find no controller.
    SetWindowLongPtrW(controller->view.window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(controller));
    logLine("controller-create " + std::to_string(width) + "x" + std::to_string(height));
    // The early frame draws before the host has reparented the view and may run an already armed
    // callback; otherwise the frame waits for the message loop.
    if (enabled("VELTORA_STANDIN_EARLY_FRAME"))
        drawFrame(controller);
    else
        requestFrame(controller);
    return controller;
}

void VeltoraViewControllerDestroy(VeltoraViewControllerRef controller)
{
    logLine("controller-destroy");
    SetWindowLongPtrW(controller->view.window, GWLP_USERDATA, 0);
    DestroyWindow(controller->view.window);
    DestroyWindow(controller->parking);
    // Destroying the controller also deletes its engine.
    delete controller->engine;
    delete controller;
}

VeltoraEngineRef VeltoraViewControllerGetEngine(VeltoraViewControllerRef controller)
{
    return controller->engine;
}

VeltoraViewRef VeltoraViewControllerGetView(VeltoraViewControllerRef controller)
{
    return &controller->view;
}

void VeltoraViewControllerForceRedraw(VeltoraViewControllerRef controller)
{
    logLine("force-redraw");
    requestFrame(controller);
}

bool VeltoraViewControllerHandleTopLevelMessage(VeltoraViewControllerRef, HWND, UINT message,
                                                WPARAM, LPARAM, LRESULT *result)
{
    // Both parts are parsed with base 0, so "0x10:1" and "16:1" claim message 0x10 with result 1;
    // a setting without a colon claims nothing.
    const std::string claim = setting("VELTORA_STANDIN_CLAIM");
    const size_t colon = claim.find(':');
    if (colon != std::string::npos
        && std::strtoul(claim.substr(0, colon).c_str(), nullptr, 0) == message) {
        *result = std::strtol(claim.substr(colon + 1).c_str(), nullptr, 0);
        logLine("top-level-message-claimed " + std::to_string(message));
        return true;
    }
    // Unclaimed messages always return false; only these two are logged.
    if (message == WM_FONTCHANGE || message == WM_DWMCOLORIZATIONCOLORCHANGED)
        logLine("top-level-message " + std::to_string(message));
    return false;
}

HWND VeltoraViewGetWindow(VeltoraViewRef view)
{
    return view->window;
}

UINT VeltoraGetDpiForMonitor(HMONITOR)
{
    const std::string value = setting("VELTORA_STANDIN_DPI");
    // Unset gives 96; a value that does not parse as decimal gives 0.
    const UINT dpi = value.empty() ? 96
                                   : static_cast<UINT>(std::strtoul(value.c_str(), nullptr, 10));
    logLine("monitor-dpi " + std::to_string(dpi));
    return dpi;
}

void VeltoraResyncOutputStreams()
{
    logLine("resync-output-streams");
}

} // extern "C"
