#pragma once

#include <QString>
#include <ostream>

// Readable failures for the texts these tests compare.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
