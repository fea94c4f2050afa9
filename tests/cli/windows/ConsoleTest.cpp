// The log on a Windows console, whose own code page is the OEM one: the
// names show as the ANSI code page reads them, as in the window.

#include "cli/OutputLog.h"
#include "fileservices/AnsiText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace {

// A console of the test's own, its screen as a stream, for as long as it
// lives; then the test goes back to its starter's console, if it had one.
class OwnConsole {
public:
    OwnConsole()
    {
        FreeConsole();
        if (!AllocConsole())
            return;
        Screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
            OPEN_EXISTING, 0, nullptr);
        if (Screen != INVALID_HANDLE_VALUE)
            Stream = _fdopen(_open_osfhandle(reinterpret_cast<intptr_t>(Screen), _O_WRONLY | _O_BINARY), "wb");
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;
    ~OwnConsole()
    {
        if (Stream)
            std::fclose(Stream);
        FreeConsole();
        AttachConsole(ATTACH_PARENT_PROCESS);
    }

    std::FILE* Stream = nullptr;

    short Row() const
    {
        CONSOLE_SCREEN_BUFFER_INFO info;
        return GetConsoleScreenBufferInfo(Screen, &info) ? info.dwCursorPosition.Y : -1;
    }

    // What the screen shows on the row, without the blanks after it.
    std::wstring Shown(short row) const
    {
        wchar_t text[200];
        DWORD got = 0;
        ReadConsoleOutputCharacterW(Screen, text, 200, COORD{0, row}, &got);
        std::wstring shown(text, got);
        return shown.substr(0, shown.find_last_not_of(L' ') + 1);
    }

private:
    HANDLE Screen = INVALID_HANDLE_VALUE;
};

} // namespace

TEST(ConsoleTest, ShowsTheNamesOfTheLogAsTheCodePageReadsThem)
{
    // A word beyond ASCII that the code page spells, which the console's
    // does otherwise.
    const std::wstring word = GetACP() == 932 ? L"\u8868\u793A" : L"Caf\u00E9";
    std::string ansi(word.size() * 2, '\0');
    ansi.resize(WideCharToMultiByte(CP_ACP, 0, word.data(), static_cast<int>(word.size()), ansi.data(),
        static_cast<int>(ansi.size()), nullptr, nullptr));
    const OwnConsole console;
    ASSERT_TRUE(console.Stream);
    const short row = console.Row();

    OutputLog log(console.Stream);
    log.Append("o -> \"" + ansi + ".mp3\" got index 01");
    log.Append("");
    EXPECT_EQ(console.Shown(row), L"o -> \"" + word + L".mp3\" got index 01");
    EXPECT_EQ(console.Row(), row + 2);
}
