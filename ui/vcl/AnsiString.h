#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

// The one place where the window's text becomes the run's, the system's
// text (AnsiText.h), and back: UTF-8 on Windows, which holds every name; on
// POSIX systems the locale's, where a character it lacks becomes "?", and
// makes a path none.
std::string ToAnsi(const QString& text);
std::optional<std::string> ToAnsiPath(const QString& path);
QString FromAnsi(std::string_view text);
