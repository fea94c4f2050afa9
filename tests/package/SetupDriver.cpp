// Works the installer's pages as a person would, for the package test:
//   quorvane_setup_driver SETUP REFUSED CHOSEN
// starts SETUP, goes on to the folder page, types REFUSED there and presses
// Install, and expects a message box that says why the folder can't take
// the installation and, once closed, the folder page still up; then types
// CHOSEN, presses Install and closes the installer when it is done. It
// writes the message box's text on standard output and exits 0 when all of
// that happened as expected, 1 otherwise, with what went wrong on standard
// error. The windows are found among the installer's own and worked
// through their controls' messages.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The controls NSIS gives their numbers: the buttons of the installer's
// window, and the folder field of its folder page.
constexpr int NextButton = 1;
constexpr int FolderField = 1019;

DWORD Setup = 0;

// The texts of another program's controls come and go by message.
std::wstring Text(HWND window)
{
    std::wstring text(size_t(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(size_t(SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

void SetText(HWND window, const std::wstring& text)
{
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring ClassName(HWND window)
{
    wchar_t name[64];
    return std::wstring(name, size_t(GetClassNameW(window, name, 64)));
}

// The first window of the installer, at the top or below one, that the test accepts.
HWND Find(const std::function<bool(HWND)>& accepts, HWND parent = nullptr)
{
    struct Search {
        const std::function<bool(HWND)>& Accepts;
        HWND Found = nullptr;
    } search{accepts};
    const auto look = [](HWND window, LPARAM context) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(context);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != Setup || !IsWindowVisible(window) || !search.Accepts(window))
            return TRUE;
        search.Found = window;
        return FALSE;
    };
    if (parent)
        EnumChildWindows(parent, look, reinterpret_cast<LPARAM>(&search));
    else
        EnumWindows(look, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

HWND Control(HWND window, int id)
{
    return Find([id](HWND w) { return GetDlgCtrlID(w) == id; }, window);
}

// Waits up to a minute for what the installer shows.
HWND WaitFor(const std::function<HWND()>& shown, const char* what)
{
    for (int tries = 0; tries < 600; ++tries) {
        if (const HWND window = shown())
            return window;
        Sleep(100);
    }
    std::fprintf(stderr, "no %s after a minute\n", what);
    std::exit(1);
}

// Posted, as the click may open a modal box that a sent one would wait for.
void Press(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

// The installer's window, the first it shows.
HWND MainWindow()
{
    return Find([](HWND w) { return ClassName(w) == L"#32770" && Control(w, NextButton); });
}

HWND MessageBoxShown(HWND main)
{
    return Find([main](HWND w) { return w != main && ClassName(w) == L"#32770"; });
}

std::wstring Wide(const char* text)
{
    std::wstring wide(size_t(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), int(wide.size()));
    wide.pop_back();
    return wide;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: quorvane_setup_driver SETUP REFUSED CHOSEN\n");
        return 1;
    }
    std::wstring command = L"\"" + Wide(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        std::fprintf(stderr, "could not start %s\n", argv[1]);
        return 1;
    }
    Setup = started.dwProcessId;

    // Pages before the folder page are agreed to.
    const HWND main = WaitFor(MainWindow, "installer window");
    HWND field = nullptr;
    WaitFor(
        [&] {
            field = Control(main, FolderField);
            if (!field && IsWindowEnabled(Control(main, NextButton)))
                Press(Control(main, NextButton));
            return field;
        },
        "folder page");

    SetText(field, Wide(argv[2]));
    Press(Control(main, NextButton));
    const HWND box = WaitFor([main] { return MessageBoxShown(main); }, "message box for the refused folder");
    const HWND text = Find([](HWND w) { return ClassName(w) == L"Static" && !Text(w).empty(); }, box);
    const std::wstring said = text ? Text(text) : L"";
    std::printf("%ls\n", said.c_str());
    Press(Find([](HWND w) { return ClassName(w) == L"Button"; }, box));
    WaitFor([main] { return MessageBoxShown(main) ? nullptr : main; }, "end of the message box");
    if (Control(main, FolderField) != field) {
        std::fprintf(stderr, "the folder page went after the refusal\n");
        return 1;
    }

    SetText(field, Wide(argv[3]));
    Press(Control(main, NextButton));
    // Done, the installer offers to close.
    const HWND close = WaitFor(
        [main] {
            const HWND next = Control(main, NextButton);
            return !Control(main, FolderField) && IsWindowEnabled(next) && Text(next) == L"&Close" ? next : nullptr;
        },
        "end of the installation");
    Press(close);
    WaitForSingleObject(started.hProcess, 60000);
    DWORD exitCode = 1;
    GetExitCodeProcess(started.hProcess, &exitCode);
    if (exitCode != 0) {
        std::fprintf(stderr, "the installer ended with %lu\n", exitCode);
        return 1;
    }
    return 0;
}
