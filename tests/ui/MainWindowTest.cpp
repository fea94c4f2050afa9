#include "tests/ui/WindowTest.h"

#include "core/IndexText.h"
#include "core/RenameByPlaylist.h"
#include "fileservices/AnsiText.h"
#include "fileservices/FileServices.h"
#include "tests/support/CaseName.h"
#include "tests/support/SystemFiles.h"
#include "tests/ui/DialogDrivers.h"
#include "ui/MemoLog.h"
#include "ui/vcl/AnsiString.h"
#include "ui/vcl/SelectDirDialog.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

struct PressDuringRunCase {
    const char* Says;
    TButton TForm1::*Button;
    bool Key; // Space, else a click
};

namespace {

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, StartsAtItsPlaceWithEmptyFieldsAndTheFocusInThePlaylistField)
{
    EXPECT_EQ(Form.windowTitle(), "Velko's Quorvane");
    EXPECT_EQ(Form.pos(), QPoint(207, 61));
    EXPECT_EQ(Form.size(), QSize(492, 340));
    EXPECT_EQ(QApplication::focusWidget(), &Form.EdM3U);
    EXPECT_EQ(Form.EdM3U.text(), "");
    EXPECT_EQ(Form.EdDir.text(), "");
    EXPECT_EQ(Form.Info.toPlainText(), "");
    EXPECT_TRUE(Form.Info.isReadOnly());

    // The Windows faces fall back to their metric-compatible stand-ins.
    EXPECT_EQ(QFontInfo(Form.Label1.font()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(Form.DoIt.font()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(Form.Info.font()).family(), "Liberation Mono");
    EXPECT_TRUE(Form.DoIt.font().bold());
}

TEST_F(MainWindowTest, ControlsKeepTheirDistancesToTheEdgesTheyAreAnchoredTo)
{
    struct Place {
        QWidget* Control;
        QRect AtStart;
        QRect Grown; // 208 wider and 160 higher
    };
    const Place places[] = {
        {&Form.EdM3U, {8, 24, 397, 23}, {8, 24, 605, 23}},
        {&Form.Browse1, {412, 24, 75, 25}, {620, 24, 75, 25}},
        {&Form.EdDir, {8, 72, 397, 23}, {8, 72, 605, 23}},
        {&Form.Browse2, {412, 72, 75, 25}, {620, 72, 75, 25}},
        {&Form.DoIt, {10, 112, 75, 25}, {10, 112, 75, 25}},
        {&Form.Info, {10, 145, 476, 188}, {10, 145, 684, 348}},
    };
    for (const auto& place : places)
        EXPECT_EQ(place.Control->geometry(), place.AtStart) << place.Control->metaObject()->className();

    Form.resize(700, 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.size() == QSize(700, 500); }));
    for (const auto& place : places)
        EXPECT_EQ(place.Control->geometry(), place.Grown) << place.Control->metaObject()->className();
    EXPECT_EQ(Form.Label1.pos(), QPoint(8, 8));
    EXPECT_EQ(Form.Label2.pos(), QPoint(8, 56));
    EXPECT_GE(Form.Label2.width(), Form.Label2.sizeHint().width());

    // Never narrower than the first width, never lower than 180 outside.
    Form.resize(100, 50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.size() != QSize(700, 500); }));
    EXPECT_EQ(Form.size(), QSize(492, 146));
}

TEST_F(MainWindowTest, TabRunsThroughFieldsButtonsAndLogInTheirOrder)
{
    const QWidget* order[] = {&Form.Browse1, &Form.EdDir, &Form.Browse2, &Form.DoIt, &Form.Info, &Form.EdM3U};
    for (const QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

// A word beyond ASCII that the system's code page spells: a Western one,
// or a Japanese one whose first character's second byte in Shift_JIS has
// the value of "\".
// A word and its 8-bit text, as an 8-bit list and the test's files spell it.
struct SpelledWord {
    QString Text;
    std::string Ansi;
};

SpelledWord SpelledWordOfTheCodePage()
{
    for (const QString& word : {QString("Café"), QString("表示")}) {
        const std::string ansi = SystemToEightBit(Utf8ToAnsi(word.toStdString())).value_or("?");
        if (AnsiToUtf8(EightBitToSystem(ansi).value_or("")) == word.toStdString())
            return {word, ansi};
    }
    ADD_FAILURE() << "the system's code page spells neither word";
    return {};
}

TEST_F(MainWindowTest, DoItNumbersTheListedFilesAndARunAgainReplacesTheLog)
{
    const SpelledWord word = SpelledWordOfTheCodePage();
    const std::string music = "Mu sic " + word.Ansi;
    Temp.Write("Lists/trip.m3u", "#EXTM3U\r\nC:\\Music\\" + word.Ansi + ".mp3\r\nb.mp3\r\nc.mp3\r\n");
    Temp.Write(music + "/" + word.Ansi + ".mp3", "1");
    Temp.Write(music + "/c.mp3", "3");
    Type(Form.EdM3U, Folder("Lists/trip.m3u"));
    Type(Form.EdDir, Folder("Mu sic " + word.Text));

    Click(Form.DoIt);
    EXPECT_EQ(LogLines(), QStringList({"Renaming inside \"" + Folder("Mu sic " + word.Text) + "\"", "",
                              "o -> \"" + word.Text + ".mp3\" got index 01",
                              "x -> \"b.mp3\" could not be found or renamed", "o -> \"c.mp3\" got index 02"}));
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"Lists", "<dir>"},
                                  {"Lists/trip.m3u", TempFolder::Read(Temp / "Lists/trip.m3u")}, {music, "<dir>"},
                                  {music + "/01 - " + word.Ansi + ".mp3", "1"}, {music + "/02 - c.mp3", "3"}}));

    Click(Form.DoIt);
    EXPECT_EQ(LogLines(), QStringList({"Renaming inside \"" + Folder("Mu sic " + word.Text) + "\"", "",
                              "x -> \"" + word.Text + ".mp3\" could not be found or renamed",
                              "x -> \"b.mp3\" could not be found or renamed",
                              "x -> \"c.mp3\" could not be found or renamed"}));
}

// A list saved as UTF-8 with its mark, as many players write one: the mark
// is no entry, and a name beyond ASCII is found in the system's code page.
TEST_F(MainWindowTest, DoItReadsAUtf8ListWithItsMark)
{
    const SpelledWord word = SpelledWordOfTheCodePage();
    Temp.Write("trip.m3u", "\xEF\xBB\xBF#EXTM3U\r\nC:\\Music\\" + word.Text.toStdString() + "%20b.mp3\r\na.mp3\r\n");
    Temp.Write("music/" + word.Ansi + " b.mp3", "1");
    Temp.Write("music/a.mp3", "2");
    Type(Form.EdM3U, Folder("trip.m3u"));
    Type(Form.EdDir, Folder("music"));

    Click(Form.DoIt);
    EXPECT_EQ(LogLines(), QStringList({"Renaming inside \"" + Folder("music") + "\"", "",
                              "o -> \"" + word.Text + " b.mp3\" got index 01", "o -> \"a.mp3\" got index 02"}));
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"music", "<dir>"},
                                  {"music/01 - " + word.Ansi + " b.mp3", "1"}, {"music/02 - a.mp3", "2"},
                                  {"trip.m3u", TempFolder::Read(Temp / "trip.m3u")}}));
}

TEST_F(MainWindowTest, DoItTakesTheNameAfterTheLastSlashToo)
{
    Temp.Write("trip.m3u", "/home/me/Music/a.mp3\nfile:///C:/Music/My%20b.mp3\nx/../../outside.mp3\n");
    Temp.Write("music/a.mp3", "a");
    Temp.Write("music/My%20b.mp3", "b");
    Temp.Write("music/outside.mp3", "inside");
    Temp.Write("outside.mp3", "beside");
    Type(Form.EdM3U, Folder("trip.m3u"));
    Type(Form.EdDir, Folder("music"));

    Click(Form.DoIt);
    EXPECT_EQ(LogLines(), QStringList({"Renaming inside \"" + Folder("music") + "\"", "", "o -> \"a.mp3\" got index 01",
                              "o -> \"My%20b.mp3\" got index 02", "o -> \"outside.mp3\" got index 03"}));
    EXPECT_EQ(Temp.Listing(), (std::map<std::string, std::string>{{"music", "<dir>"}, {"music/01 - a.mp3", "a"},
                                  {"music/02 - My%20b.mp3", "b"}, {"music/03 - outside.mp3", "inside"},
                                  {"outside.mp3", "beside"}, {"trip.m3u", TempFolder::Read(Temp / "trip.m3u")}}));
}

// However soon a short run ends, the second click of the double click
// that started it runs nothing.
TEST_F(MainWindowTest, ADoubleClickOnDoItRunsOnce)
{
    std::string playlist;
    QStringList expected = {"Renaming inside \"" + Folder() + "\"", ""};
    for (int i = 1; i <= 12; ++i) {
        const std::string name = std::to_string(i) + ".mp3";
        playlist += name + "\n";
        Temp.Write(name, "");
        expected << QString::fromStdString("o -> \"" + name + "\" got index " + IndexText(i, 2));
    }
    Temp.Write("list.m3u", playlist);
    Type(Form.EdM3U, Folder("list.m3u"));
    Type(Form.EdDir, Folder());

    DoubleClick(Form.DoIt);
    EXPECT_EQ(LogLines(), expected);
}

// A run cut off between the hard link and the unlink of a rename left the
// file under both names; DO IT finishes that rename.
TEST_F(MainWindowTest, DoItFinishesARenameThatLeftTheFileUnderBothNames)
{
    Temp.Write("trip.m3u", "a.mp3\n");
    Temp.Write("music/a.mp3", "a");
    std::filesystem::create_hard_link(Temp / "music/a.mp3", Temp / "music/01 - a.mp3");
    Type(Form.EdM3U, Folder("trip.m3u"));
    Type(Form.EdDir, Folder("music"));

    Click(Form.DoIt);
    EXPECT_EQ(LogLines(), QStringList({"Renaming inside \"" + Folder("music") + "\"", "", "o -> \"a.mp3\" got index 01"}));
    std::map<std::string, std::string> after{
        {"music", "<dir>"}, {"music/01 - a.mp3", "a"}, {"trip.m3u", TempFolder::Read(Temp / "trip.m3u")}};
    // Wine's MoveFileW takes another name of the same file for the file's
    // own in other letters' case and succeeds, leaving both names.
    if (UnderWine())
        after["music/a.mp3"] = "a";
    EXPECT_EQ(Temp.Listing(), after);
}

// A button pressed again while a run works: the press reaches the window
// from another thread once the run has numbered its first file, while it
// looks for many missing ones, before it numbers the last; the run ends
// with the busy cursor gone and the press dropped, and the log is that
// of the one run.
class PressDuringRunTest : public WindowTest, public testing::WithParamInterface<PressDuringRunCase> {};

// A press of the button, as the events a person's click or key makes.
std::vector<std::unique_ptr<QEvent>> PressOf(const QWidget& button, bool key)
{
    std::vector<std::unique_ptr<QEvent>> events;
    const QPointF centre = QRectF(button.rect()).center();
    for (const bool down : {true, false})
        if (key)
            events.push_back(std::make_unique<QKeyEvent>(
                down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
        else
            events.push_back(std::make_unique<QMouseEvent>(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease,
                centre, button.mapToGlobal(centre), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                Qt::NoModifier));
    return events;
}

TEST_P(PressDuringRunTest, IsDroppedWhenTheRunEnds)
{
    // Enough look-ups for the run to outlast the press by far. Wine's cost
    // some fifty times the POSIX ones.
#ifdef _WIN32
    const int missing = 4000;
#else
    const int missing = 200000;
#endif
    // The numbers have the digits of the count of entries.
    const int digits = static_cast<int>(std::to_string(missing + 2).size());
    std::string playlist = "first.mp3\n";
    for (int i = 0; i < missing; ++i)
        playlist += "missing.mp3\n";
    Temp.Write("list.m3u", playlist + "last.mp3\n");
    Temp.Write("first.mp3", "");
    Temp.Write("last.mp3", "");
    Type(Form.EdM3U, Folder("list.m3u"));
    Type(Form.EdDir, Folder());

    // A picker that the press would open is noted and closed.
    TButton& button = Form.*GetParam().Button;
    bool nextClick = false;
    QString pickerOpenedBy;
    const auto opened = [&] { pickerOpenedBy = nextClick ? "the next click" : "the press during the run"; };
    if (&button == &Form.Browse1)
        WhenOpenDialogShown([opened](OpenDialogView& dialog) { opened(); dialog.Cancel(); });
    if (&button == &Form.Browse2)
        WhenShown<TSelectDirDialog>([opened](TSelectDirDialog& chooser) { opened(); chooser.reject(); });

    std::vector<std::unique_ptr<QEvent>> press = PressOf(button, GetParam().Key);
    std::atomic<bool> duringRun = false;
    std::atomic<int> cursor = -1;
    std::thread presser([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!std::filesystem::exists(AnsiPath(Temp / NumberedName(1, "first.mp3", digits))))
            if (std::chrono::steady_clock::now() > deadline)
                return;
        const QCursor* shown = QGuiApplication::overrideCursor();
        cursor = shown ? shown->shape() : -1;
        for (auto& event : press)
            QCoreApplication::postEvent(&button, event.release());
        duringRun = !std::filesystem::exists(AnsiPath(Temp / NumberedName(2, "last.mp3", digits)));
    });
    Click(Form.DoIt);
    presser.join();
    // What the press would do if it was still there.
    QCoreApplication::processEvents();

    EXPECT_TRUE(duringRun) << "the press came after the run";
    EXPECT_EQ(cursor, Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    const QStringList lines = LogLines();
    EXPECT_EQ(lines.size(), missing + 4);
    EXPECT_EQ(lines.value(2), QString::fromStdString("o -> \"first.mp3\" got index " + IndexText(1, digits)));
    EXPECT_EQ(lines.back(), QString::fromStdString("o -> \"last.mp3\" got index " + IndexText(2, digits)));
    if (&button != &Form.DoIt) {
        if (pickerOpenedBy.isEmpty()) {
            nextClick = true;
            Click(button);
        }
        EXPECT_EQ(pickerOpenedBy, "the next click");
    }
}

const PressDuringRunCase PressDuringRunCases[] = {
    {"a double click on DO IT", &TForm1::DoIt, false},
    {"Space pressed twice on DO IT", &TForm1::DoIt, true},
    {"the playlist's Browse clicked", &TForm1::Browse1, false},
    {"the folder's Browse pressed with Space", &TForm1::Browse2, true},
};
INSTANTIATE_TEST_SUITE_P(Presses, PressDuringRunTest, testing::ValuesIn(PressDuringRunCases), CaseName());

TEST_F(MainWindowTest, EachLogLineIsOneLineOfTheMemo)
{
    // Characters at which the memo would begin a new line, in file names
    // and in a folder name that a picker may bring: each shows as a
    // pilcrow, and the files still get their numbers under their own names.
    // Those the list's 8-bit text lacks can't come (Windows' code pages
    // have none of Unicode's own breaks), and a name the system refuses
    // (Windows takes no control character) is not found.
    const std::string breaks[] = {"\v", "\f", "\u0085", "\u2028", "\u2029", "\uFDD0", "\uFDD1"};
    std::error_code refused;
    const bool oddFolder = std::filesystem::create_directory(AnsiPath(Temp / "Mu\nsic\r"), refused);
    const std::string folder = oddFolder ? "Mu\nsic\r" : "Music";
    std::filesystem::create_directory(AnsiPath(Temp / folder), refused);
    QStringList expected = {"Renaming inside \"" + Folder(oddFolder ? "Mu\u00B6sic\u00B6" : "Music") + "\"", ""};
    std::vector<std::string> numbered;
    std::string playlist;
    for (const auto& character : breaks) {
        const std::string ansi = SystemToEightBit(Utf8ToAnsi(character)).value_or("?");
        if (AnsiToUtf8(EightBitToSystem(ansi).value_or("")) != character)
            continue;
        const std::string name = "a" + ansi + "b";
        Temp.Write(folder + "/" + name, "");
        playlist += name + "\n";
        if (!std::filesystem::exists(AnsiPath(Temp / (folder + "/" + name)))) {
            expected << "x -> \"a\u00B6b\" could not be found or renamed";
            continue;
        }
        numbered.push_back(IndexText(int(numbered.size()) + 1) + " - " + name);
        expected << QString("o -> \"a\u00B6b\" got index %1").arg(numbered.size(), 2, 10, QChar('0'));
    }
    playlist += "x\vo -> \"secret.doc\" got index 01\n";
    expected << "x -> \"x\u00B6o -> \"secret.doc\" got index 01\" could not be found or renamed";
    Temp.Write("list.m3u", playlist);
    Type(Form.EdM3U, Folder("list.m3u"));
    Form.EdDir.setText(Folder(QString::fromStdString(folder)));
    Click(Form.DoIt);

    QStringList shown;
    auto& layout = *qobject_cast<QPlainTextDocumentLayout*>(Form.Info.document()->documentLayout());
    for (QTextBlock block = Form.Info.document()->begin(); block.isValid(); block = block.next()) {
        layout.ensureBlockLayout(block);
        EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
        shown << block.text();
    }
    EXPECT_EQ(shown, expected);
    for (const std::string& name : numbered)
        EXPECT_TRUE(std::filesystem::exists(AnsiPath(Temp / (folder + "/" + name)))) << name;
}

// A log of many megabytes reaches the memo in blocks: each line once, in
// order, whatever its characters, and a log that goes on without clearing
// the memo starts on a line of its own after what the memo held.
TEST_F(MainWindowTest, ALongLogReachesTheMemoWholeAndInOrder)
{
    const SpelledWord word = SpelledWordOfTheCodePage();
    QStringList expected;
    {
        MemoLog log(Form.Info);
        log.Clear();
        for (int i = 0; i < 60000; ++i) {
            const std::string line = "o -> \"" + std::to_string(i) + " " + word.Ansi + std::string(size_t(i % 97), '-') + "\"";
            log.Append(i % 1000 ? line : "");
            expected << (i % 1000 ? FromAnsi(line) : "");
        }
    }
    EXPECT_EQ(LogLines(), expected);
    EXPECT_FALSE(Form.Info.document()->isUndoAvailable());

    {
        MemoLog log(Form.Info);
        log.Append("next");
    }
    EXPECT_EQ(LogLines(), expected << "next");
}

TEST_F(MainWindowTest, DoItWithBothFieldsEmptyLogsOneLine)
{
    Click(Form.DoIt);
    EXPECT_EQ(LogLines(), QStringList{"Bad parametars, check fields!"});
}

// A path typed with characters that the code page lacks names nothing, not
// the look-alike that best fit would make of it ("．．＼" in 1252, "¥" in
// Shift_JIS): the run refuses it and renames nothing in the folder Trip.
// Where the code page holds the characters, no folder or file has the name.
TEST_F(MainWindowTest, APathTheCodePageCantHoldIsRefused)
{
    Temp.Write("list.m3u", "a.mp3\n");
    Temp.Write("Trip/a.mp3", "a");
    std::filesystem::create_directory(Temp.Path() / "cur");
    const std::pair<QString, QString> rows[] = {
        {"list.m3u", "cur/\uFF0E\uFF0E\uFF3CTrip"},
        {"list.m3u", "\uFF34\uFF52\uFF49\uFF50"},
        {"list.m3u", "cur/..\u00A5Trip"},
        {"\uFF4C\uFF49\uFF53\uFF54.m3u", "Trip"},
    };
    for (const auto& [playlist, folder] : rows) {
        Type(Form.EdM3U, Folder(playlist));
        Type(Form.EdDir, Folder(folder));
        Click(Form.DoIt);
        EXPECT_EQ(LogLines(), QStringList{"Bad parametars, check fields!"}) << folder.toStdString();
        EXPECT_TRUE(QFileInfo::exists(Folder("Trip/a.mp3"))) << folder.toStdString();
    }
}

TEST_F(MainWindowTest, ALockedPlaylistEndsInTheErrorBoxWithTheLogEmpty)
{
    Temp.Write("a.m3u", "a.mp3\n");
    Temp.Write("a.mp3", "");
    Click(Form.DoIt);
    ASSERT_EQ(LogLines(), QStringList{"Bad parametars, check fields!"});

    auto holder = HoldFile(Temp / "a.m3u");
    ASSERT_TRUE(holder);
    Type(Form.EdM3U, Folder("a.m3u"));
    Type(Form.EdDir, Folder());
    ErrorBoxSeen error;
    WhenErrorBoxShown([&error](const ErrorBoxSeen& box) { error = box; });
    Click(Form.DoIt);
    holder.reset();

    EXPECT_EQ(error.Caption, "Velko's Quorvane");
    const std::string reason = OpenErrorText(ToAnsi(Folder("a.m3u")), HeldFileReason());
    EXPECT_EQ(error.Text, FromAnsi(reason) + ".");
    EXPECT_TRUE(error.StopIcon);
    EXPECT_EQ(error.Buttons, 1);
    EXPECT_EQ(Form.Info.toPlainText(), "");
    EXPECT_TRUE(QFileInfo::exists(Folder("a.mp3")));
}

} // namespace
