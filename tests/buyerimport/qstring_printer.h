#pragma once

#include <QString>
#include <ostream>

// Failures show texts as text. Every test file of this folder includes it.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
