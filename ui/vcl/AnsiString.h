#pragma once

#include <QString>

#include <string>
#include <string_view>

// The one place where the window's text becomes the run's 8-bit text in the
// system's ANSI code page, and back; a character the code page lacks becomes
// "?" there.
std::string ToAnsi(const QString& text);
QString FromAnsi(std::string_view text);
