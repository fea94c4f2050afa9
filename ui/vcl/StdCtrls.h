#pragma once

#include "ui/vcl/Forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <optional>
#include <string>

// The controls of a form, each placed on its owner from its layout row.

class TLabel : public QLabel {
public:
    TLabel(TForm& owner, const TControlLayout& layout);
};

class TEdit : public QLineEdit {
public:
    TEdit(TForm& owner, const TControlLayout& layout);

    // The text as a path in the system's 8-bit text; none when the code
    // page can't hold it.
    std::optional<std::string> AnsiPath() const;
};

// A push button that is neither the default nor the cancel button. Its
// OnClick runs through the application's event handling. The second click
// of a double click is part of the first press, not another one, however
// soon the handler of the first has ended.
class TButton : public QPushButton {
public:
    TButton(TForm& owner, const TControlLayout& layout);

    std::function<void()> OnClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A read-only memo: text can be selected and copied but not typed. Long
// lines are not wrapped, and only the vertical scroll bar shows.
class TMemo : public QPlainTextEdit {
public:
    TMemo(TForm& owner, const TControlLayout& layout);
};
