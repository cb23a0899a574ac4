#include "rest/rest_fixture.h"

namespace vornex::test {

QString jwt(const Json& claims) {
    const auto encode = [](const QByteArray& bytes) {
        return QString::fromLatin1(
            bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return encode(R"({"alg":"HS256","typ":"JWT"})") + '.' + encode(dumpJson(claims)) +
           QStringLiteral(".signature");
}

}  // namespace vornex::test
