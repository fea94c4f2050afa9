// Windows' common dialog and message box, found among the windows of the
// test's thread and worked through their controls' messages, as the
// keyboard and the mouse would.

#include "tests/ui/DialogDrivers.h"

#include "tests/ui/PersonActions.h"

#include <windows.h>
#include <dlgs.h>

#include <string>

namespace {

QString ClassName(HWND window)
{
    wchar_t name[64];
    return QString::fromWCharArray(name, GetClassNameW(window, name, 64));
}

QString Text(HWND window)
{
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return QString::fromStdWString(text);
}

// The first window below the parent, at any depth, that the test accepts.
template <class Test>
HWND Descendant(HWND parent, Test test)
{
    struct Search {
        Test Accepts;
        HWND Found = nullptr;
    } search{test};
    EnumChildWindows(
        parent,
        [](HWND window, LPARAM context) {
            auto& search = *reinterpret_cast<Search*>(context);
            if (!search.Accepts(window))
                return TRUE;
            search.Found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

HWND Button(HWND dialog, int id)
{
    return Descendant(dialog, [id](HWND w) { return GetDlgCtrlID(w) == id && ClassName(w) == "Button"; });
}

void Press(HWND button)
{
    SendMessageW(button, BM_CLICK, 0, 0);
}

// A dialog of this thread's, shown, that holds the control.
void WhenSystemDialogShown(int control, std::function<void(HWND)> act)
{
    WhenFound<HWND>(
        [control] {
            struct Search {
                int Control;
                HWND Found = nullptr;
            } search{control};
            EnumThreadWindows(
                GetCurrentThreadId(),
                [](HWND window, LPARAM context) {
                    auto& search = *reinterpret_cast<Search*>(context);
                    if (ClassName(window) != "#32770" || !IsWindowVisible(window) || !GetDlgItem(window, search.Control))
                        return TRUE;
                    search.Found = window;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&search));
            return search.Found;
        },
        std::move(act));
}

class CommonDialogView final : public OpenDialogView {
public:
    explicit CommonDialogView(HWND dialog) : Dialog(dialog) {}

    QStringList FileTypes() const override
    {
        QStringList types;
        const HWND box = GetDlgItem(Dialog, cmb1);
        const int count = int(SendMessageW(box, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::wstring type(size_t(SendMessageW(box, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            type.resize(size_t(SendMessageW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(type.data()))));
            types << QString::fromStdWString(type);
        }
        return types;
    }

    int ChosenFileType() const override { return int(SendMessageW(GetDlgItem(Dialog, cmb1), CB_GETCURSEL, 0, 0)); }
    QString FileName() const override { return Text(NameField()); }
    bool HasReadOnlyBox() const override { return IsWindowVisible(GetDlgItem(Dialog, chx1)); }
    bool IsSizeable() const override { return GetWindowLongW(Dialog, GWL_STYLE) & WS_THICKFRAME; }

    void TypeFileName(const QString& name) override
    {
        const HWND field = NameField();
        SendMessageW(field, EM_SETSEL, 0, -1);
        SendMessageW(field, WM_KEYDOWN, VK_DELETE, 0);
        SendMessageW(field, WM_KEYUP, VK_DELETE, 0);
        for (const QChar character : name)
            SendMessageW(field, WM_CHAR, character.unicode(), 0);
    }

    void Open() override { Press(Button(Dialog, IDOK)); }
    void Cancel() override { Press(Button(Dialog, IDCANCEL)); }

private:
    // The Explorer-style dialog's file-name field is the edit of a combo
    // box; the old style has a plain edit.
    HWND NameField() const
    {
        const HWND box = GetDlgItem(Dialog, cmb13);
        if (!box)
            return GetDlgItem(Dialog, edt1);
        return Descendant(box, [](HWND w) { return ClassName(w) == "Edit"; });
    }

    HWND Dialog;
};

// The message box's text is the static control 0xFFFF on Windows and Wine alike.
constexpr int MessageText = 0xFFFF;

} // namespace

void WhenOpenDialogShown(std::function<void(OpenDialogView&)> act)
{
    WhenSystemDialogShown(cmb1, [act = std::move(act)](HWND dialog) {
        CommonDialogView view(dialog);
        act(view);
    });
}

void WhenErrorBoxShown(std::function<void(const ErrorBoxSeen&)> read)
{
    WhenSystemDialogShown(MessageText, [read = std::move(read)](HWND box) {
        // The icon's control has another number on Wine than on Windows: it
        // is found as the one static control that shows an icon.
        const HWND icon = Descendant(box, [](HWND w) {
            return ClassName(w) == "Static" && (GetWindowLongW(w, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
        });
        int buttons = 0;
        Descendant(box, [&buttons](HWND w) {
            buttons += ClassName(w) == "Button" && IsWindowVisible(w);
            return false;
        });
        read({Text(box), Text(GetDlgItem(box, MessageText)),
            icon && reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0)) == LoadIcon(nullptr, IDI_ERROR),
            buttons});
        Press(Descendant(box, [](HWND w) { return ClassName(w) == "Button" && IsWindowVisible(w); }));
    });
}
