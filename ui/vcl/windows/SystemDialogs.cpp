// Windows' own open-file dialog and message box, with the ANSI functions
// the rest of the program's texts go through.

#include "ui/vcl/SystemDialogs.h"

#include "ui/vcl/AnsiString.h"

#include <QGuiApplication>
#include <QWidget>

#include <windows.h>
#include <commdlg.h>

#include <algorithm>

namespace {

// The owner's system window. On the offscreen platform Qt's windows are
// none, and the dialog has no owner.
HWND SystemWindow(QWidget* owner)
{
    if (!owner || QGuiApplication::platformName() != "windows")
        return nullptr;
    return reinterpret_cast<HWND>(owner->window()->winId());
}

} // namespace

std::optional<QString> ChooseFileToOpen(QWidget* owner, const QString& filter, int filterIndex, const QString& file)
{
    // The common dialog takes the choices with a zero for each bar, and two at the end.
    std::string choices = ToAnsi(filter);
    std::ranges::replace(choices, '|', '\0');
    choices.append(2, '\0');
    // The name the dialog opens with, in a buffer that takes any path it returns.
    std::string name = ToAnsi(file);
    name.resize(std::max<size_t>(name.size() + 1, 32 * 1024), '\0');

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = SystemWindow(owner);
    dialog.lpstrFilter = choices.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(filterIndex);
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    // Neither the file nor its folder needs to exist.
    dialog.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameA(&dialog))
        return std::nullopt;
    return FromAnsi(name.c_str());
}

void ShowErrorBox(QWidget* owner, const QString& caption, const std::string& text)
{
    MessageBoxA(SystemWindow(owner), text.c_str(), ToAnsi(caption).c_str(), MB_OK | MB_ICONSTOP);
}
