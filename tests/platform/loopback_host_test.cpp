/*
 * Holds isLoopbackHost, a rule on the host's text, against the answer QHostAddress gives. For
 * hosts as QUrl spells them the two must agree; for raw text the rule may be stricter but must not
 * accept what Qt Network refuses. Fixed tables pin down known spellings, then generated addresses
 * and random edits look for disagreements. ImageCache::accepts is checked beside it, since plain
 * http is allowed there for loopback hosts only.
 */
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QStringList>
#include <QUrl>
#include <array>
#include <random>

#include "platform/http/http_client.h"
#include "platform/images/image_cache.h"

using vornex::platform::ImageCache;
using vornex::platform::isLoopbackHost;

namespace {

// The rule as it was, on Qt Network, before App stopped linking it.
bool qtNetworkSaysLoopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress address;
    // setAddress fails for text that is not an address literal, so other host names come out false
    // without a lookup.
    return address.setAddress(host) && address.isLoopback();
}

// The host of http://<authority>/ as callers get it; empty for no valid URL.
QString hostOf(const QString& authority) {
    const QUrl url(QStringLiteral("http://") + authority + QStringLiteral("/"));
    return url.isValid() ? url.host() : QString();
}

// The same for a host alone, in brackets when it may be an IPv6 address.
QString urlHost(const QString& host) {
    // Without brackets the colons of an IPv6 address would be read as the start of a port.
    return hostOf(host.contains(u':') && !host.startsWith(u'[') ? '[' + host + ']' : host);
}

// Every usual spelling of an IPv6 address: each run of zero groups left out
// or not, groups with or without leading zeros, in either case, the last two
// as an IPv4 address or not.
QStringList spellings(const std::array<quint16, 8>& groups) {
    QStringList all;
    for (const bool dotted : {false, true}) {
        for (const bool padded : {false, true}) {
            for (const bool upper : {false, true}) {
                // In the dotted form six hex groups remain, and the last two become a single part.
                const int count = dotted ? 6 : 8;
                QStringList parts;
                for (int i = 0; i < count; ++i) {
                    QString part = QString::number(groups[i], 16);
                    if (padded) part = part.rightJustified(4, u'0');
                    parts << (upper ? part.toUpper() : part);
                }
                // Each group gives two decimal bytes: 0x7f00 and 1 become 127.0.0.1.
                if (dotted)
                    parts << QStringLiteral("%1.%2.%3.%4")
                                 .arg(groups[6] >> 8)
                                 .arg(groups[6] & 0xff)
                                 .arg(groups[7] >> 8)
                                 .arg(groups[7] & 0xff);
                all << parts.join(u':');
                // Replaces each run of zero groups, from `from` up to but not including `to`, with
                // a double colon. The inner loop stops at the first group that is not zero, and
                // `count` keeps a dotted tail out of it. For seven zeros and a 1, from 0 to 7
                // gives ::1, while from 0 to 1 leaves six zeros written out.
                for (int from = 0; from < count; ++from)
                    for (int to = from + 1; to <= count && groups[to - 1] == 0; ++to)
                        all << parts.mid(0, from).join(u':') + "::" + parts.mid(to).join(u':');
            }
        }
    }
    // Upper case changes nothing in groups without letters, so many spellings come up twice.
    all.removeDuplicates();
    return all;
}

}  // namespace

// Hosts as callers pass them (QUrl::host()), whatever the address said.
TEST(LoopbackHost, DecidesTheHostOfAnyAddressAsQtNetworkDid) {
    struct Case {
        const char* authority;
        bool loopback;
    };
    // Several rows are other ways to write one address: 2130706433 is 127 * 2^24 + 1, and both
    // 0x7f and 0177 are 127. In the row with a zone, %25 is the percent sign as a URL has to write
    // it.
    const Case cases[] = {
        {"localhost", true},
        {"LocalHost:8080", true},
        {"127.0.0.1", true},
        {"127.255.255.254:443", true},
        {"127.0.0.0", true},
        {"127.1", true},  // QUrl spells these 127.0.0.1
        {"0x7f.1", true},
        {"0177.0.0.1", true},
        {"2130706433", true},
        {"[::1]", true},
        {"[0:0:0:0:0:0:0:1]:9", true},
        {"[::0.0.0.1]", true},
        {"[::1%25lo]", true},
        {"[::ffff:127.0.0.1]", true},
        {"[::FFFF:7f00:1]", true},
        {"[::ffff:127.9.8.7]", true},
        {"localhost.", false},
        {"localhost.localdomain", false},
        {"localhost.example.com", false},
        {"127.0.0.1.example.com", false},
        {"0127.0.0.1", false},  // octal: 87.0.0.1
        {"128.0.0.1", false},
        {"126.255.255.255", false},
        {"127.0.0.256", false},
        {"0.0.0.0", false},
        {"[::]", false},
        {"[::2]", false},
        {"[::127.0.0.1]", false},
        {"[::ffff:128.0.0.1]", false},
        {"[::ffff:0:127.0.0.1]", false},
        {"[64:ff9b::127.0.0.1]", false},
        {"[fe80::1]", false},
        {"[1::1]", false},
        {"example.com", false},
    };
    for (const Case& c : cases) {
        const QString authority = QString::fromLatin1(c.authority);
        const QString host = hostOf(authority);
        // An empty host would pass the rows that expect false without testing anything.
        ASSERT_FALSE(host.isEmpty()) << c.authority;
        EXPECT_EQ(qtNetworkSaysLoopback(host), c.loopback) << c.authority;
        EXPECT_EQ(isLoopbackHost(host), c.loopback) << c.authority << " as " << host.toStdString();
        EXPECT_EQ(ImageCache::accepts(QUrl("http://" + authority + "/p.png")), c.loopback)
            << c.authority;
        // Over https the host does not matter, so even the rows refused over http are accepted.
        EXPECT_TRUE(ImageCache::accepts(QUrl("https://" + authority + "/p.png"))) << c.authority;
    }
}

// Handed another spelling, the rule may refuse what Qt Network took, never
// the other way round.
TEST(LoopbackHost, NeverTakesAHostQtNetworkRefused) {
    struct Case {
        QString host;
        bool loopback;
    };
    // The row with a NUL gives its length, 22, because the text would otherwise end at the NUL. In
    // the full-width row the 2 and 7 are hex escapes too, since a plain 2 would be read as part of
    // the escape before it.
    const Case cases[] = {
        {"127.0.0.1", true},
        {"LOCALHOST", true},
        {"::1", true},
        {"::1%lo", true},
        {"::ffff:127.0.0.1", true},
        {"", false},
        {" ", false},
        {"[::1]", false},
        {"[127.0.0.1]", false},
        {" localhost", false},
        {"localhost.", false},
        {"127.0.0.1%lo", false},
        {"127.0.0.1/8", false},
        {"::1/128", false},
        {"::1::", false},
        {"::00001", false},
        {"::ffff:127.0.0.01", false},
        {QString::fromUtf8("127.0.0.1\0.example.com", 22), false},
        {QString::fromUtf8("\xef\xbc\x91\x32\x37.0.0.1"), false},  // a full-width digit
        // Spellings QUrl never gives, which Qt Network took.
        {"127.1", false},
        {"0x7f.1", false},
        {"0177.0.0.1", false},
        {"2130706433", false},
        {"127.0.0.01", false},
        {" 127.0.0.1", false},
        {"127.0.0.1 ", false},
        {"::1\t", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isLoopbackHost(c.host), c.loopback) << '"' << c.host.toStdString() << '"';
        // Only accepted hosts are held against Qt Network, as the last rows are ones it takes and
        // the rule refuses.
        if (c.loopback) {
            EXPECT_TRUE(qtNetworkSaysLoopback(c.host)) << c.host.toStdString();
        }
    }
}

// Every usual spelling of addresses next to the loopback ones, and many
// random edits of them.
TEST(LoopbackHost, AgreesWithQtNetworkOnGeneratedSpellings) {
    QStringList seeds = {"localhost", "127.0.0.1", "127.255.255.254", "128.0.0.1", "0.0.0.0"};
    const std::array<quint16, 8> addresses[] = {
        {0, 0, 0, 0, 0, 0, 0, 1},           {0, 0, 0, 0, 0, 0xffff, 0x7f00, 1},
        {0, 0, 0, 0, 0, 0xffff, 0x7fff, 9}, {0, 0, 0, 0, 0, 0, 0, 2},
        {0, 0, 0, 0, 0, 0xffff, 0x8000, 1}, {0, 0, 0, 0, 0, 0, 0x7f00, 1},
        {1, 0, 0, 0, 0, 0, 0, 1},           {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& address : addresses) {
        for (const QString& spelling : spellings(address)) {
            EXPECT_EQ(isLoopbackHost(spelling), qtNetworkSaysLoopback(spelling))
                << spelling.toStdString();
            seeds << spelling;
        }
    }

    const QString alphabet = QStringLiteral("0123456789abcdefABCDEFxX.:%[] lohstLOHST");
    // The seed is fixed and the standard defines this generator's sequence, so a failure comes
    // back on the next run.
    std::mt19937 random(39);
    // Gives 0 to n - 1, so n must not be 0; the calls on a host's size add one for that reason.
    auto below = [&](qsizetype n) { return qsizetype(random() % quint32(n)); };
    int taken = 0;
    for (int i = 0; i < 20000; ++i) {
        QString host = seeds[below(seeds.size())];
        for (qsizetype edits = 1 + below(3); edits > 0; --edits) {
            const QChar c = alphabet[below(alphabet.size())];
            // May be one past the last character: an insertion then appends, while a replacement
            // or removal leaves the host alone.
            const qsizetype at = below(host.size() + 1);
            switch (below(3)) {
                case 0:
                    host.insert(at, c);
                    break;
                case 1:
                    if (at < host.size()) host[at] = c;
                    break;
                default:
                    host.remove(at, 1);
            }
        }
        // Raw text is checked in one direction only; what QUrl makes of it, further down, must
        // agree in both.
        if (isLoopbackHost(host)) {
            ++taken;
            EXPECT_TRUE(qtNetworkSaysLoopback(host)) << '"' << host.toStdString() << '"';
        }
        const QString asInUrl = urlHost(host);
        if (!asInUrl.isEmpty()) {
            EXPECT_EQ(isLoopbackHost(asInUrl), qtNetworkSaysLoopback(asInUrl))
                << '"' << host.toStdString() << "\" as " << asInUrl.toStdString();
        }
    }
    // Without this floor the one-way check could pass merely because hardly any edited host was
    // still accepted.
    EXPECT_GT(taken, 300) << "the edits should keep many hosts on the loopback";
}
