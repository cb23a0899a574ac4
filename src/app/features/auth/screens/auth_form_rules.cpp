#include "features/auth/screens/auth_form_rules.h"

#include <QRegularExpression>

namespace vornex::auth {

bool isValidEmail(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(\A[A-Za-z0-9_\-.]+@([A-Za-z0-9_\-]+\.)+[A-Za-z0-9_\-]{2,4}\z)"));
    return pattern.match(text).hasMatch();
}

int characterCount(const QString& text) {
    return int(text.toUcs4().size());
}

}  // namespace vornex::auth
