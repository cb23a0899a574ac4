/*
 * Builds, reads and checks three-part tokens whose first two parts are base64url JSON and whose
 * third is an HMAC-SHA256 over the other two. Signing dumps header and payload, encodes both and
 * appends the code computed under the held key. Checking recomputes that code from the received
 * text and hands the token to the unchecked reader only once the two match. Malformed input ends
 * in an empty result at each stage.
 */
#include "platform/json/jwt.h"

#include <QMessageAuthenticationCode>
#include <QStringDecoder>
#include <QStringList>

namespace vornex {
namespace {

constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Compares without an early exit, so that timing tells nothing of the signature.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) difference |= uchar(a[i]) ^ uchar(b[i]);
    return difference == 0;
}

}  // namespace

std::optional<Json> jwtPayload(const QString& token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return std::nullopt;
    // Strict decoding needs whole groups of four: a part of 10 characters gains two "=" and
    // becomes 12.
    QByteArray middle = parts[1].toUtf8();
    while (middle.size() % 4 != 0) middle += '=';
    middle.replace('-', '+').replace('_', '/');
    const auto bytes = QByteArray::fromBase64Encoding(
        middle, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes) return std::nullopt;
    // Stateless makes a UTF-8 sequence cut off at the end an error instead of holding it for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(*bytes);
    if (utf8.hasError()) return std::nullopt;
    auto payload = parseJson(text.toUtf8());
    if (!payload || !payload->is_object()) return std::nullopt;
    return payload;
}

JwtSigner::JwtSigner(QByteArray key) : _key(std::move(key)) {}

QString JwtSigner::sign(const Json& payload) const {
    static const Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const QByteArray signingInput =
        dumpJson(header).toBase64(base64Url) + '.' + dumpJson(payload).toBase64(base64Url);
    const QByteArray signature =
        QMessageAuthenticationCode::hash(signingInput, _key, QCryptographicHash::Sha256);
    return QString::fromLatin1(signingInput + '.' + signature.toBase64(base64Url));
}

std::optional<Json> JwtSigner::verify(const QString& token) const {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return std::nullopt;
    const auto header = QByteArray::fromBase64Encoding(
        parts[0].toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    const auto headerJson = header ? parseJson(*header) : std::nullopt;
    if (!headerJson || jsonText(*headerJson, "alg") != QStringLiteral("HS256")) return std::nullopt;
    // The code covers the parts as received, not re-dumped JSON, so key order and spacing chosen
    // by another signer do not matter.
    const QByteArray expected = QMessageAuthenticationCode::hash(
        (parts[0] + QLatin1Char('.') + parts[1]).toLatin1(), _key, QCryptographicHash::Sha256);
    // Compared in encoded form: 32 bytes give 43 characters without padding, so a signature that
    // carries "=" fails on length.
    if (!sameBytes(parts[2].toLatin1(), expected.toBase64(base64Url))) return std::nullopt;
    return jwtPayload(token);
}

}  // namespace vornex
