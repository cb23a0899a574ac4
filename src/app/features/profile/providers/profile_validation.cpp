/*
 * Checks the profile editor's three fields and gathers the messages. Each check trims its own
 * copy, reports the first rule that fails and gives none when all pass; the caller's text stays as
 * typed.
 */
#include "features/profile/providers/profile_validation.h"

#include <QRegularExpression>
#include <algorithm>

namespace vornex::profile_validation {

namespace {

constexpr int minNameLength = 2;
constexpr int minPhoneDigits = 10;

}  // namespace

std::optional<QString> name(const QString& text) {
    const QString value = text.trimmed();
    if (value.isEmpty()) return QStringLiteral("Name is required");
    if (value.size() < minNameLength) return QStringLiteral("Name must be at least 2 characters");
    return std::nullopt;
}

std::optional<QString> email(const QString& text, const std::optional<QString>& serverError) {
    // Comes before every other rule, so the refusal is shown until the caller stops passing it,
    // whatever the text now holds.
    if (serverError) return serverError;
    const QString value = text.trimmed();
    if (value.isEmpty()) return QStringLiteral("Email is required");
    // The whole text must match; white space is any Unicode space, not ASCII only.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[^@\\s]+@[^@\\s]+\\.[^@\\s]+")),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!pattern.match(value).hasMatch()) return QStringLiteral("Enter a valid email");
    return std::nullopt;
}

std::optional<QString> phone(const QString& text) {
    const QString value = text.trimmed();
    if (value.isEmpty()) return QStringLiteral("Phone number is required");
    // Only 0–9 count: other scripts' digits are not dialled.
    const auto digits =
        std::count_if(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Separators are ignored rather than refused: "(555) 010-0000" has exactly 10 digits and
    // passes, "555-0100" has 7 and fails.
    if (digits < minPhoneDigits) return QStringLiteral("Enter at least 10 digits");
    return std::nullopt;
}

ProfileFormErrors validate(const QString& nameText, const QString& emailText,
                           const QString& phoneText,
                           const std::optional<QString>& serverEmailError) {
    // Filled by position; the three fields share one type, so a swapped order would still compile.
    return {name(nameText), email(emailText, serverEmailError), phone(phoneText)};
}

}  // namespace vornex::profile_validation
