/*
 * Each constructor makes its control a child of the form and has the form place it from the layout
 * row, then adds the settings particular to its kind.
 */
#include "ui/vcl/StdCtrls.h"

#include "ui/vcl/AnsiString.h"

#include <QMouseEvent>

TLabel::TLabel(TForm& owner, const TControlLayout& layout) : QLabel(layout.Text, &owner)
{
    owner.Place(*this, layout);
    // Must follow Place, as AutoSize looks for the control among those already placed.
    owner.AutoSize(*this);
}

TEdit::TEdit(TForm& owner, const TControlLayout& layout) : QLineEdit(layout.Text, &owner)
{
    owner.Place(*this, layout);
}

std::optional<std::string> TEdit::AnsiPath() const { return ToAnsiPath(text()); }

TButton::TButton(TForm& owner, const TControlLayout& layout) : QPushButton(layout.Text, &owner)
{
    owner.Place(*this, layout);
    setAutoDefault(false);
    // OnClick is looked up at each click, so it can be set after construction; while it is empty,
    // a click does nothing.
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            Application->HandleEvent(OnClick);
    });
}

// Qt's buttons take it for a press: its release would click again.
void TButton::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

TMemo::TMemo(TForm& owner, const TControlLayout& layout) : QPlainTextEdit(layout.Text, &owner)
{
    owner.Place(*this, layout);
    if (layout.Color) {
        // Read after Place, so that the text colour set there is kept.
        QPalette colours = palette();
        colours.setColor(QPalette::Base, QtColor(*layout.Color));
        setPalette(colours);
    }
    setReadOnly(true);
    // Nobody types here, so nothing is to be undone.
    document()->setUndoRedoEnabled(false);
    // Must follow setReadOnly, which sets these flags itself.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}
