#pragma once

// What the operations of SampleBackend share; private to its sources.

#include <QStringList>
#include <optional>
#include <string_view>

#include "sample/sample_backend.h"

namespace vornex::sample {

// An operation's refusal. The dispatcher dresses the error text as the
// operation's replies read (see Shape); a body, when given, goes out as it is.
struct Refusal {
    int status;
    QString error;
    std::optional<QString> code;
    std::optional<Json> body;
};

[[noreturn]] inline void refuse(int status, const QString& error,
                                std::optional<QString> code = std::nullopt) {
    throw Refusal{status, error, std::move(code), std::nullopt};
}

struct SampleBackend::Call {
    const HttpRequest& request;
    Json body;                            // a JSON object
    const SamplePilot* caller = nullptr;  // for operations with a bearer
    int page = 0;                         // the page number a paged route's path ends in
    QByteArray pathTail;                  // what follows a prefixed route's path
    QString segment;                      // of a path ending in an id, decoded
    std::string_view route;               // the route's path, as the field bounds name it
    // An upload's picture, to be decoded before it is kept and answered.
    struct Upload {
        QByteArray bytes;
        QString format;
        PictureAnswer answer;
    };
    std::optional<Upload> upload;

    // Reads of the body; a field that is missing or of another kind, or longer
    // than its bound (fieldBound), is refused with 400 and a text naming it.
    QString text(const char* key) const;
    // Trimmed, and refused when nothing is left.
    QString nonEmptyText(const char* key) const;
    // Absent or null gives nothing.
    std::optional<QString> optionalText(const char* key) const;
    qint64 integer(const char* key) const;
    bool boolean(const char* key) const;
    std::optional<qint64> optionalInteger(const char* key) const;
    // Absent or null gives nothing; otherwise a list of texts.
    std::optional<QStringList> optionalTextList(const char* key) const;
    // A text of an object inside the body, such as a picture's "uri" in a list.
    std::optional<QString> nestedText(const Json& object, const char* key) const;
    // A value of the request's query, decoded; nothing when absent.
    std::optional<QString> queryValue(const char* key) const;

    // The user the body names under `key`: the caller itself, or anyone when
    // the caller is an administrator.
    const SamplePilot& actingFor(const char* key, const SampleWorld& world) const;
};

// An amount that is not one, refused with a sentence naming it by its label
// and the range as the app shows amounts.
[[noreturn]] void refuseAmount(const QString& name, bool zeroAllowed = false);
// An amount given as a JSON number: refused with 400 naming it unless it is
// an amount (isAmount).
double checkedAmount(const Json* value, const QString& name, bool zeroAllowed = false);
// Refuses with 400 naming it a text longer than its field's bound on the route.
void checkLength(const QString& text, const char* key, std::string_view route);
// Refuses with 400 naming it a list of more items than its field's bound.
void checkCount(const Json& list, const char* key, std::string_view route);

// The service's page size; pages count from 1.
inline constexpr qsizetype pageSize = 10;

// The page's slice of everything, as the service pages it.
Json pageOf(const Json& all, int page);
// A page with the pagination object the combined feed and the auctions carry.
Json paginated(const char* key, const Json& all, int page);

}  // namespace vornex::sample
