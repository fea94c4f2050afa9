#pragma once

#include "ui/vcl/Forms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <string>

// The controls of a form, each placed on its owner from its layout row.

class TLabel : public QLabel {
public:
    TLabel(TForm& owner, const TControlLayout& layout);
};

class TEdit : public QLineEdit {
public:
    TEdit(TForm& owner, const TControlLayout& layout);

    // The text as an 8-bit string in the locale's code page.
    std::string AnsiText() const;
};

// A push button that is neither the default nor the cancel button. Its
// OnClick runs through the application's event handling.
class TButton : public QPushButton {
public:
    TButton(TForm& owner, const TControlLayout& layout);

    std::function<void()> OnClick;
};

// A read-only memo: text can be selected and copied but not typed. Long
// lines are not wrapped, and only the vertical scroll bar shows.
class TMemo : public QPlainTextEdit {
public:
    TMemo(TForm& owner, const TControlLayout& layout);
};
