#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

// The one place where the window's text becomes the run's 8-bit text in the
// system's ANSI code page, and back; a character the code page lacks becomes
// "?" there, and makes a path none.
std::string ToAnsi(const QString& text);
std::optional<std::string> ToAnsiPath(const QString& path);
QString FromAnsi(std::string_view text);
