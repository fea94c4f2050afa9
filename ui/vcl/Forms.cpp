#include "ui/vcl/Forms.h"

#include "ui/vcl/FontStandIns.h"
#include "ui/vcl/SystemDialogs.h"
#include "ui/vcl/WindowFrame.h"

#include <QAccessibleWidget>
#include <QFont>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

TApplication* Application = nullptr;

namespace {

// Qt takes a plain widget for a part of a window, even a top-level one.
QAccessibleInterface* FormAccessibility(const QString& className, QObject* object)
{
    return className == TForm::staticMetaObject.className()
        ? new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window)
        : nullptr;
}

// Swallows every input event, for as long as it filters the application's.
class TInputDropper final : public QObject {
    bool eventFilter(QObject*, QEvent* event) override { return event->isInputEvent(); }
};

} // namespace

TForm::TForm(const TFormLayout& layout)
    : PixelsPerDesignPixel(QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 96.0)
{
    setWindowTitle(layout.Caption);
    setFont(Font(layout.Font));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QtColor(layout.Color));
    setPalette(colours);
    setAutoFillBackground(true);

    // The constraints bind the outer size; the border is taken to be as
    // wide and high as the layout's outer and client sizes say.
    setMinimumSize(Scale(layout.MinWidth - (layout.Width - layout.ClientWidth)),
        Scale(layout.MinHeight - (layout.Height - layout.ClientHeight)));
    DesignClientSize = QSize(Scale(layout.ClientWidth), Scale(layout.ClientHeight));
    resize(DesignClientSize);
    PlaceFrame(*this, QPoint(layout.Left, layout.Top));
}

int TForm::Scale(int designPixels) const
{
    return qRound(designPixels * PixelsPerDesignPixel);
}

QFont TForm::Font(const TFontLayout& layout) const
{
    QFont font(layout.Name);
    font.setPixelSize(Scale(layout.Height));
    font.setBold(layout.Bold);
    return font;
}

void TForm::Place(QWidget& control, const TControlLayout& layout)
{
    const TBounds& b = layout.Bounds;
    const QRect bounds(Scale(b.Left), Scale(b.Top), Scale(b.Width), Scale(b.Height));
    control.setGeometry(bounds);
    control.setFont(Font(layout.Font));
    if (layout.Font.Color) {
        QPalette colours = control.palette();
        colours.setColor(QPalette::WindowText, QtColor(*layout.Font.Color));
        colours.setColor(QPalette::Text, QtColor(*layout.Font.Color));
        control.setPalette(colours);
    }
    if (layout.AccessibleName)
        control.setAccessibleName(layout.AccessibleName);
    Controls.push_back({&control, bounds, layout.Anchors});
    if (layout.TabOrder >= 0)
        TabOrder.emplace_back(layout.TabOrder, &control);
}

void TForm::AutoSize(QWidget& control)
{
    for (auto& placed : Controls)
        if (placed.Control == &control && control.sizeHint().width() > placed.Bounds.width()) {
            placed.Bounds.setWidth(control.sizeHint().width());
            control.setGeometry(placed.Bounds);
        }
}

void TForm::Loaded()
{
    std::ranges::sort(TabOrder, {}, &std::pair<int, QWidget*>::first);
    for (size_t i = 1; i < TabOrder.size(); ++i)
        setTabOrder(TabOrder[i - 1].second, TabOrder[i].second);
    if (!TabOrder.empty())
        TabOrder.front().second->setFocus();
}

void TForm::resizeEvent(QResizeEvent* event)
{
    const int grownWidth = event->size().width() - DesignClientSize.width();
    const int grownHeight = event->size().height() - DesignClientSize.height();
    // Anchored to both edges of a direction, a control stretches; anchored
    // to the far edge only, it moves; otherwise it stays.
    const auto shift = [](TAnchors anchors, TAnchors nearEdge, TAnchors farEdge, int grown, int& start, int& length) {
        if (!(anchors & farEdge))
            return;
        if (anchors & nearEdge)
            length += grown;
        else
            start += grown;
    };
    for (const auto& [control, bounds, anchors] : Controls) {
        int left = bounds.left(), top = bounds.top(), width = bounds.width(), height = bounds.height();
        shift(anchors, akLeft, akRight, grownWidth, left, width);
        shift(anchors, akTop, akBottom, grownHeight, top, height);
        control->setGeometry(left, top, width, height);
    }
    QWidget::resizeEvent(event);
}

TApplication::TApplication(char* programName) : Args{programName, nullptr}, Qt(ArgCount, Args)
{
    Application = this;
    QAccessible::installFactory(FormAccessibility);
    for (const FontStandIn& font : FontStandIns)
        QFont::insertSubstitution(font.Face, font.StandIn);
}

TApplication::~TApplication()
{
    Forms.clear();
    Application = nullptr;
}

void TApplication::SetTitle(const QString& title)
{
    TitleText = title;
    QGuiApplication::setApplicationDisplayName(title);
}

int TApplication::Run()
{
    if (Forms.empty())
        return 0;
    Forms.front()->show();
    return QApplication::exec();
}

void TApplication::HandleEvent(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(error.what());
    } catch (...) {
        ShowException("Unknown error");
    }
    DropPendingInput();
}

void TApplication::DropPendingInput()
{
    // The events that queued up while the window took none are delivered
    // now, and the input among them goes nowhere. On Windows the system's
    // messages taken in one pass reach the widgets only as the next begins.
    TInputDropper dropper;
    Qt.installEventFilter(&dropper);
    for (int pass = 0; pass < 2; ++pass)
        QCoreApplication::processEvents();
    Qt.removeEventFilter(&dropper);
}

void TApplication::ShowException(const std::string& message)
{
    std::string text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    ShowErrorBox(QApplication::activeWindow(), TitleText, text);
}

TBusyCursor::TBusyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor()
{
    QApplication::restoreOverrideCursor();
}
