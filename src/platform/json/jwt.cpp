#include "platform/json/jwt.h"

#include <QStringDecoder>
#include <QStringList>

namespace vornex {

std::optional<Json> jwtPayload(const QString& token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return std::nullopt;
    QByteArray middle = parts[1].toUtf8();
    while (middle.size() % 4 != 0) middle += '=';
    middle.replace('-', '+').replace('_', '/');
    const auto bytes = QByteArray::fromBase64Encoding(
        middle, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(*bytes);
    if (utf8.hasError()) return std::nullopt;
    auto payload = parseJson(text.toUtf8());
    if (!payload || !payload->is_object()) return std::nullopt;
    return payload;
}

}  // namespace vornex
