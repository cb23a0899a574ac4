/*
 * Judges and reads service replies, and builds the pieces of a request: path segments, query
 * strings and upload parts. A Reply decodes its body on first use and keeps the result, so success
 * tests, refusal texts and data rules share one parse. The tests look at the status first and
 * leave the body undecoded when the status already fails. Shape errors leave as ReplyError, which
 * the executors turn into a failed result or let through to their caller.
 */
#include "core/services/vorn_api_request.h"

#include <QFileInfo>
#include <QUrl>

namespace vornex::api {
namespace {

std::string keyText(std::string_view key) {
    return '"' + std::string(key) + '"';
}

// The comparison is numeric, so 1 and 1.0 both pass, while the text "1" and the value true do not.
bool isNumberOne(const Json* value) {
    return value && value->is_number() && value->get<double>() == 1.0;
}

bool isTrue(const Json* value) {
    return value && value->is_boolean() && value->get<bool>();
}

// The decoded reply when it is an object; nothing for any other JSON value.
const Json* objectOrNull(const Reply& reply) {
    const Json& json = reply.json();
    return json.is_object() ? &json : nullptr;
}

const Json* memberOf(const Json* object, std::string_view key) {
    return object ? jsonMember(*object, key) : nullptr;
}

}  // namespace

const Json& Reply::json() const {
    if (!_json) {
        // The nesting check runs on the raw bytes before the parser does, so a body that is too
        // deep is refused without being parsed.
        if (const auto at = jsonTooDeepAt(_body))
            throw ReplyError("FormatException: Nested more than " + std::to_string(maxJsonDepth) +
                             " levels deep (at character " + std::to_string(*at) + ")");
        try {
            _json = Json::parse(_body.begin(), _body.end());
        } catch (const Json::parse_error& e) {
            // The parser counts bytes from 1 and reports one past the length when the input ends
            // early. A 10-byte body cut short gives 11, which is greater than 10 and reads as the
            // end of input; a bad third byte gives 3.
            const auto at = static_cast<qsizetype>(e.byte);
            throw ReplyError(at > _body.size()
                                 ? "FormatException: Unexpected end of input (at character " +
                                       std::to_string(at) + ")"
                                 : "FormatException: Unexpected character (at character " +
                                       std::to_string(at) + ")");
        }
    }
    return *_json;
}

const Json* Reply::decodedObject() const {
    return _json && _json->is_object() ? &*_json : nullptr;
}

const Json* Reply::member(std::string_view key) const {
    const Json& json = this->json();
    if (!json.is_object())
        throw ReplyError("TypeError: cannot read " + keyText(key) +
                         " of a reply that is not a JSON object");
    return jsonMember(json, key);
}

std::optional<QString> Reply::text(std::string_view key) const {
    const Json* value = member(key);
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_string()) throw ReplyError("TypeError: " + keyText(key) + " is not text");
    return toQString(value->get_ref<const std::string&>());
}

bool ok200(const Reply& reply) {
    return reply.status() == 200;
}
bool ok200or201(const Reply& reply) {
    return reply.status() == 200 || reply.status() == 201;
}
bool ok2xx(const Reply& reply) {
    return reply.status() >= 200 && reply.status() <= 299;
}

bool sOne(const Reply& reply) {
    return reply.status() == 200 && isNumberOne(memberOf(objectOrNull(reply), "s"));
}

bool sOneOrSuccess(const Reply& reply) {
    if (reply.status() != 200) return false;
    const Json* object = objectOrNull(reply);
    return isNumberOne(memberOf(object, "s")) || isTrue(memberOf(object, "success"));
}

bool successTrue(const Reply& reply) {
    return reply.status() == 200 && isTrue(memberOf(objectOrNull(reply), "success"));
}

bool successNotFalse(const Reply& reply) {
    if (reply.status() != 200) return false;
    const Json* success = memberOf(objectOrNull(reply), "success");
    return !(success && success->is_boolean() && !success->get<bool>());
}

bool successNotFalseOnObject(const Reply& reply) {
    return reply.status() == 200 && reply.isObject() && successNotFalse(reply);
}

bool okTrue(const Reply& reply) {
    return reply.status() == 200 && isTrue(memberOf(objectOrNull(reply), "ok"));
}

// Unlike the tests built on objectOrNull, this one reads through member, so a status 200 reply
// that is not an object throws instead of returning false.
bool sD(const Reply& reply) {
    if (reply.status() != 200) return false;
    const Json* s = reply.member("s");
    return s && s->is_string() && s->get_ref<const std::string&>() == "d";
}

SuccessTest noErrorKeys(std::initializer_list<std::string_view> keys) {
    // The names are copied into strings the returned test owns, because the initializer list and
    // what its views point at may be gone when the test runs.
    std::vector<std::string> names(keys.begin(), keys.end());
    return [names](const Reply& reply) {
        if (reply.status() != 200) return false;
        for (const auto& name : names) {
            const Json* value = reply.member(name);
            if (value && !value->is_null()) return false;
        }
        return true;
    };
}

SuccessTest hasKey(std::string_view key) {
    return [name = std::string(key)](const Reply& reply) {
        if (reply.status() != 200) return false;
        const Json* value = reply.member(name);
        return value && !value->is_null();
    };
}

bool tokenText(const Reply& reply) {
    if (reply.status() != 200) return false;
    const Json* token = memberOf(objectOrNull(reply), "token");
    return token && token->is_string();
}

std::optional<QString> Refusal::textFor(const Reply& reply) const {
    // This check may decode the body itself, and text that is not JSON counts as not being an
    // object. It comes first, so notObjectText wins over the other two texts.
    if (notObjectText) {
        try {
            if (!reply.json().is_object()) return notObjectText;
        } catch (const ReplyError&) {
            return notObjectText;
        }
    }
    // The "error" text is found only if something has decoded the body already. With sOne and
    // Decode::statusFirst, a 500 fails on its status, the body stays undecoded and fixedText is
    // the answer.
    if (const Json* object = reply.decodedObject(); readsReplyError && object)
        if (auto error = jsonText(*object, "error")) return error;
    return fixedText;
}

Refusal errorOr(QString fixedText, std::optional<QString> notObjectText) {
    return {std::move(fixedText), true, std::move(notObjectText)};
}

Refusal fixed(QString text) {
    return {std::move(text), false, std::nullopt};
}

DataRule replyObject() {
    return {[](const Reply& reply) -> std::optional<Json> {
                if (reply.isObject()) return reply.json();
                return std::nullopt;
            },
            false};
}

DataRule replyObjectAlways() {
    DataRule rule = replyObject();
    // The rule now runs on refusals too, so a refused reply whose body is not JSON throws here and
    // ends as a network error in place of the refusal text.
    rule.onRefusalToo = true;
    return rule;
}

DataRule noData() {
    return {};
}

QString segment(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString segment(qint64 value) {
    return QString::number(value);
}

QString queryComponent(const QString& value) {
    // Spaces are left out of the encoding and then become "+". A real plus sign is already "%2B"
    // by then, so the two stay distinct: "a b+c" gives "a+b%2Bc".
    return QString::fromLatin1(QUrl::toPercentEncoding(value, " ").replace(' ', '+'));
}

QString query(std::initializer_list<std::pair<QString, std::optional<QString>>> entries) {
    QStringList pairs;
    // An entry whose value is present but empty is still sent, as "key="; only an entry without a
    // value is dropped.
    for (const auto& [key, value] : entries)
        if (value) pairs << queryComponent(key) + QLatin1Char('=') + queryComponent(*value);
    return pairs.isEmpty() ? QString() : QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}

platform::MultipartFile uploadPart(const QString& stem, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // Without a dot lastIndexOf gives -1, so mid starts at 0 and takes the whole name. "IMG.1.PNG"
    // gives "png", and "Photo" gives "photo".
    const QString extension = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    return {"file", stem + QLatin1Char('.') + extension, "application/octet-stream", path};
}

QString notAuthenticatedText() {
    return QStringLiteral("Not authenticated");
}

QString networkError(const std::exception& failure) {
    return QStringLiteral("Network error: ") + QString::fromUtf8(failure.what());
}

}  // namespace vornex::api
