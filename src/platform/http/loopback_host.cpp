#include <arpa/inet.h>
#include <netinet/in.h>

#include "platform/http/http_client.h"

namespace vornex::platform {

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;

    // A zone names the interface an IPv6 address is reached on, not whose it is.
    QStringView address = host;
    if (address.contains(u':')) {
        if (const qsizetype zone = address.lastIndexOf(u'%'); zone >= 0) address.truncate(zone);
    }
    // inet_pton reads a C string: only the characters of an address pass, so
    // nothing (a NUL, a non-ASCII character) can end or change it on the way.
    char text[INET6_ADDRSTRLEN];
    if (address.isEmpty() || address.size() >= qsizetype(sizeof text)) return false;
    for (qsizetype i = 0; i < address.size(); ++i) {
        const char16_t c = address[i].unicode();
        const bool allowed = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
                             (c >= u'A' && c <= u'F') || c == u'.' || c == u':';
        if (!allowed) return false;
        text[i] = char(c);
    }
    text[address.size()] = '\0';

    in_addr ipv4{};
    if (inet_pton(AF_INET, text, &ipv4) == 1) return ntohl(ipv4.s_addr) >> 24 == 127;
    in6_addr ipv6{};
    if (inet_pton(AF_INET6, text, &ipv6) != 1) return false;
    return IN6_IS_ADDR_LOOPBACK(&ipv6) || (IN6_IS_ADDR_V4MAPPED(&ipv6) && ipv6.s6_addr[12] == 127);
}

}  // namespace vornex::platform
