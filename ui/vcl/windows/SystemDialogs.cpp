// Windows' own open-file dialog and message box, with the wide functions,
// so that every name a folder holds can be picked and shown.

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
    std::wstring choices = filter.toStdWString();
    std::ranges::replace(choices, L'|', L'\0');
    choices.append(2, L'\0');
    // The name the dialog opens with, in a buffer that takes any path it returns.
    std::wstring name = file.toStdWString();
    name.resize(std::max<size_t>(name.size() + 1, 32 * 1024), L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = SystemWindow(owner);
    dialog.lpstrFilter = choices.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(filterIndex);
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    // Neither the file nor its folder needs to exist.
    dialog.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;
    return QString::fromWCharArray(name.c_str());
}

void ShowErrorBox(QWidget* owner, const QString& caption, const std::string& text)
{
    MessageBoxW(SystemWindow(owner), FromAnsi(text).toStdWString().c_str(), caption.toStdWString().c_str(),
        MB_OK | MB_ICONSTOP);
}
