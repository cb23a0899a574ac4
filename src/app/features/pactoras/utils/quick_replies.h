#pragma once

#include <QString>
#include <QStringList>

namespace vornex {

// The three canned replies for a role in a deal ("buyer", "seller", anything
// else) at its step; a step without replies of its own (below 0, past 10)
// gets the default three.
QStringList quickReplySuggestions(const QString& role, qint64 step);

}  // namespace vornex
