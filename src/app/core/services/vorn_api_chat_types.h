#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace vornex {

// The message ids that a batch deletion removed and those it left alone.
struct PactoraBatchDeleteResult {
    QStringList deleted;
    QStringList skipped;

    bool operator==(const PactoraBatchDeleteResult&) const = default;
};

// A message's reactions as the backend lists them: each emoji with the backend
// user ids that chose it, in the reply's order.
using PactoraReactionMap = QList<std::pair<QString, QStringList>>;

}  // namespace vornex
