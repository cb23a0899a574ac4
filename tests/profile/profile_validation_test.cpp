/*
 * Checks the profile field validators by the exact message each one returns. A table sends
 * single-field cases through one dispatcher, and a second test covers the email check's optional
 * held error and the validation of all three fields at once. An empty optional means that the text
 * was accepted.
 */
#include <gtest/gtest.h>

#include "features/profile/providers/profile_validation.h"

using namespace vornex;
namespace pv = profile_validation;

namespace {

struct Case {
    const char* field;
    QString text;
    std::optional<QString> message;
};

// A field that is neither name nor email falls through to the phone check, so a misspelt field in
// a row is judged as a phone number.
std::optional<QString> check(const Case& c) {
    const QString field = QString::fromLatin1(c.field);
    if (field == "name") return pv::name(c.text);
    if (field == "email") return pv::email(c.text);
    return pv::phone(c.text);
}

}  // namespace

TEST(ProfileValidation, EachFieldGivesThePartsMessageInItsOrder) {
    const QString shortName = QStringLiteral("Name must be at least 2 characters");
    const QString badEmail = QStringLiteral("Enter a valid email");
    const QString fewDigits = QStringLiteral("Enter at least 10 digits");
    // Outer spaces do not count: " a " is one character long and misses the minimum of 2, while
    // "ab" just meets it. For phones only the digits count: "987654321" has 9 and fails, "98765
    // 43210" has 10 and passes.
    const Case cases[] = {
        {"name", "", QStringLiteral("Name is required")},
        {"name", "   ", QStringLiteral("Name is required")},
        {"name", " a ", shortName},
        {"name", "ab", std::nullopt},
        {"email", "", QStringLiteral("Email is required")},
        {"email", "a@b.c", std::nullopt},
        {"email", "  a@b.c  ", std::nullopt},
        {"email", "a@bc", badEmail},
        {"email", "a @b.c", badEmail},
        {"email", "@b.c", badEmail},
        {"email", "a@b.c d", badEmail},
        {"email", "a@b@c.d", badEmail},
        // Any Unicode space breaks an address, not ASCII space alone.
        {"email", QStringLiteral("a\u00A0x@b.c"), badEmail},
        {"email", QStringLiteral("a@b.c\u2003d"), badEmail},
        {"phone", "", QStringLiteral("Phone number is required")},
        {"phone", "+91 98765-43210", std::nullopt},
        {"phone", "987654321", fewDigits},
        {"phone", "98765 43210", std::nullopt},
        // Digits of other scripts are not counted.
        {"phone", QStringLiteral("٠١٢٣٤٥٦٧٨٩"), fewDigits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.text.toStdString() + "\"");
        EXPECT_EQ(check(c), c.message);
    }
}

TEST(ProfileValidation, AHeldServerErrorWinsOverTheEmailRules) {
    const QString held = QStringLiteral("Email already exists");
    // The held text is tried with an address that would pass and with an empty one, so it must
    // replace both outcomes.
    EXPECT_EQ(pv::email(QStringLiteral("a@b.c"), held), held);
    EXPECT_EQ(pv::email(QString(), held), held);

    // All three messages are expected together, so validation must not stop at the first bad
    // field.
    const auto errors = pv::validate({}, {}, {});
    EXPECT_FALSE(errors.isValid());
    EXPECT_EQ(errors.name, QStringLiteral("Name is required"));
    EXPECT_EQ(errors.email, QStringLiteral("Email is required"));
    EXPECT_EQ(errors.phone, QStringLiteral("Phone number is required"));
    EXPECT_TRUE(pv::validate("Asha", "asha@vornex.example", "+919800000000").isValid());
}
