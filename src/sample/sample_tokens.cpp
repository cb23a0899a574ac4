/*
 * Draws random bytes from the system's generator and encodes them as URL-safe text. The default of
 * 32 bytes gives 43 characters, the padding left off.
 */
#include "sample/sample_tokens.h"

#include <QRandomGenerator>

namespace vornex::sample {

QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

QString randomToken(int bytes) {
    return QString::fromLatin1(randomBytes(bytes).toBase64(QByteArray::Base64UrlEncoding |
                                                           QByteArray::OmitTrailingEquals));
}

}  // namespace vornex::sample
