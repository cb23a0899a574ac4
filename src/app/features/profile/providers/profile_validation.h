#pragma once

#include <QString>
#include <optional>

// The profile editor's checks, run when the user saves. Each takes the field's
// text as typed and gives the message to show under it, or none.
namespace vornex::profile_validation {

std::optional<QString> name(const QString& text);
// A refusal of the address that the service sent back wins over the rules.
std::optional<QString> email(const QString& text, const std::optional<QString>& serverError = {});
std::optional<QString> phone(const QString& text);

// The three messages of one save.
struct ProfileFormErrors {
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<QString> phone;

    bool isValid() const { return !name && !email && !phone; }
    friend bool operator==(const ProfileFormErrors&, const ProfileFormErrors&) = default;
};

ProfileFormErrors validate(const QString& nameText, const QString& emailText,
                           const QString& phoneText,
                           const std::optional<QString>& serverEmailError = {});

}  // namespace vornex::profile_validation
