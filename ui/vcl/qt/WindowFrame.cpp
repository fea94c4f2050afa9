/*
 * Qt's move counts a top-level window's position from its frame.
 */
#include "ui/vcl/WindowFrame.h"

#include <QWidget>

void PlaceFrame(QWidget& window, const QPoint& topLeft) { window.move(topLeft); }
