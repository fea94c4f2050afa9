#pragma once

#include "ui/vcl/Layout.h"

#include <QApplication>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

inline QColor QtColor(const TColor& color)
{
    return QColor(color.R, color.G, color.B);
}

// A top-level window placed and sized by its layout and scaled with the
// screen's setting. Its anchored controls keep their distances to the
// edges they are anchored to when it resizes. Assistive technologies see
// it as a window named by its caption.
class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(const TFormLayout& layout);

    // Gives a control its place, font, tab position and accessible name
    // from its layout row.
    void Place(QWidget& control, const TControlLayout& layout);

    // Widens a placed control that its text doesn't fit: the faces that
    // stand in for the Windows ones may be a little wider.
    void AutoSize(QWidget& control);

    // Chains the tab order and puts the focus on the first control in it,
    // once every control has its place.
    void Loaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int Scale(int designPixels) const;
    QFont Font(const TFontLayout& layout) const;

    struct Anchored {
        QWidget* Control;
        QRect Bounds; // scaled, at the client size the form was laid out for
        TAnchors Anchors;
    };

    double PixelsPerDesignPixel;
    QSize DesignClientSize;
    std::vector<Anchored> Controls;
    std::vector<std::pair<int, QWidget*>> TabOrder;
};

// The application: its title, its forms with the first one created as the
// main window, the event loop, and the standard error box that every event
// handler's exception ends in.
class TApplication {
public:
    // Qt sees the program's name only: the program reads no command line.
    explicit TApplication(char* programName);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The text of the task-bar button and the caption of the error boxes.
    void SetTitle(const QString& title);
    const QString& Title() const { return TitleText; }

    template <class Form>
    void CreateForm(Form*& reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        Forms.push_back(std::move(form));
    }

    // Shows the main window and runs the event loop until it closes.
    int Run();

    // Runs an event handler. An exception it raises goes no further: it is
    // shown in the error box and the application carries on. The window
    // takes no input while a handler works, and the mouse clicks and keys
    // that reached it meanwhile are dropped when the handler ends.
    void HandleEvent(const std::function<void()>& handler);

    // The standard error box: the text with a "." added after a last
    // character that sorts after ".", the stop icon and one OK button.
    void ShowException(const std::string& message);

private:
    void DropPendingInput();

    int ArgCount = 1;
    char* Args[2];
    QApplication Qt;
    QString TitleText;
    std::vector<std::unique_ptr<TForm>> Forms;
};

extern TApplication* Application;

// The busy cursor over every window of the program, for as long as it lives.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
