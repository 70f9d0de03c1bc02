// window_probe: what a window of another program shows, for the window test under Wine, which
// drives the program with the mouse and the keyboard through the X server (xdotool) and needs
// to know where a control is and what it says. Controls inside a window have no X window of
// their own, so only Windows itself can tell.
//
//   window_probe rect    TITLE [STEP...]   the control's screen rectangle: LEFT TOP RIGHT BOTTOM
//   window_probe text    TITLE [STEP...]   its text
//   window_probe enabled TITLE [STEP...]   1 when it takes input, 0 when it is disabled
//   window_probe items   TITLE [STEP...]   the number of rows of a list control
//   window_probe list    TITLE [STEP...]   every control inside, one a line: CLASS "TEXT"
//
// TITLE is a visible top-level window's title. Each STEP finds, among the descendants of what
// the step before found, the first (in creation order) whose text is STEP, whose window class
// is NAME for a STEP of the form class:NAME, or whose text starts with TEXT for a STEP of the
// form starts:TEXT (a message box's text of several lines). Texts are UTF-8. Exit status 0 when found, 1
// when not (with the step that failed on standard error), 2 for a bad command line.

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& wide)
{
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

// The text of a window, through WM_GETTEXT, which Windows carries across processes.
std::wstring TextOf(HWND window)
{
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

bool Matches(HWND window, const std::wstring& step)
{
    const std::wstring classPrefix = L"class:";
    if (step.compare(0, classPrefix.size(), classPrefix) == 0)
        return ClassOf(window) == step.substr(classPrefix.size());
    const std::wstring startsPrefix = L"starts:";
    if (step.compare(0, startsPrefix.size(), startsPrefix) == 0) {
        const std::wstring start = step.substr(startsPrefix.size());
        return TextOf(window).compare(0, start.size(), start) == 0;
    }
    return TextOf(window) == step;
}

struct Search {
    const std::wstring* step;
    bool topLevel;
    HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    if (search->topLevel && !IsWindowVisible(window)) return TRUE;
    if (!Matches(window, *search->step)) return TRUE;
    search->found = window;
    return FALSE;
}

HWND Find(HWND parent, const std::wstring& step)
{
    Search search{&step, parent == nullptr, nullptr};
    if (parent == nullptr)
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    else
        EnumChildWindows(parent, Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

BOOL CALLBACK PrintControl(HWND window, LPARAM)
{
    Print(Utf8(ClassOf(window)) + " \"" + Utf8(TextOf(window)) + "\"\n");
    return TRUE;
}

}  // namespace

int main()
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count < 3) {
        std::fputs("usage: window_probe rect|text|enabled|items|list TITLE [STEP...]\n", stderr);
        return 2;
    }
    const std::wstring what = arguments[1];
    HWND window = nullptr;
    for (int i = 2; i < count; ++i) {
        window = Find(i == 2 ? nullptr : window, arguments[i]);
        if (window == nullptr) {
            std::fprintf(stderr, "window_probe: not found: %s\n", Utf8(arguments[i]).c_str());
            return 1;
        }
    }
    if (what == L"rect") {
        RECT rect{};
        GetWindowRect(window, &rect);
        Print(std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
              std::to_string(rect.right) + " " + std::to_string(rect.bottom) + "\n");
    } else if (what == L"text") {
        Print(Utf8(TextOf(window)) + "\n");
    } else if (what == L"enabled") {
        Print(IsWindowEnabled(window) ? "1\n" : "0\n");
    } else if (what == L"list") {
        EnumChildWindows(window, PrintControl, 0);
    } else if (what == L"items") {
        Print(std::to_string(SendMessageW(window, LVM_GETITEMCOUNT, 0, 0)) + "\n");
    } else {
        std::fputs("window_probe: rect, text, enabled, items or list\n", stderr);
        return 2;
    }
    return 0;
}
