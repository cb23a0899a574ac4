#include "core/utils/last_message_preview.h"

#include <QLocale>
#include <limits>
#include <optional>
#include <vector>

#include "core/utils/bounded_text.h"

namespace vornex {

namespace {

struct Token {
    QString text;
    QChar field;  // one of the fields asked for; null for text between fields
    bool quoted = false;

    bool isDay() const { return field == u'd' && text.size() <= 2; }
    bool isMonth() const { return field == u'M'; }
    bool isLiteral() const { return field.isNull() && !quoted; }
};

// A Qt date or time format cut into runs of the given field letters, quoted
// texts and the texts between them.
std::vector<Token> tokens(const QString& format, QStringView fields) {
    std::vector<Token> out;
    auto literal = [&](QChar c) {
        if (out.empty() || !out.back().field.isNull() || out.back().quoted) out.push_back({});
        out.back().text += c;
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            // A quoted text runs to the next lone quote; "''" is a quote inside it.
            qsizetype end = i + 1;
            while (end < format.size()) {
                if (format[end] == u'\'' && (end + 1 >= format.size() || format[end + 1] != u'\''))
                    break;
                end += format[end] == u'\'' ? 2 : 1;
            }
            out.push_back({format.mid(i, end + 1 - i), QChar(), true});
            i = end + 1;
        } else if (fields.contains(c)) {
            qsizetype end = i;
            while (end < format.size() && format[end] == c) ++end;
            out.push_back({format.mid(i, end - i), c});
            i = end;
        } else {
            literal(c);
            ++i;
        }
    }
    return out;
}

// Qt has no pattern skeletons, so the month and day pattern is cut from the
// locale's long date format: its month and day with what lies between them,
// and the text joined to the last of them ("dddd, MMMM d, yyyy" gives
// "MMM d", "dddd, d MMMM yyyy" gives "d MMM", "yyyy年M月d日dddd" gives "M月d日").
QString monthDayPattern(const QLocale& locale) {
    const std::vector<Token> parts = tokens(locale.dateFormat(QLocale::LongFormat), u"dMy");
    std::optional<size_t> first, last, day, month;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i].isDay() && !parts[i].isMonth()) continue;
        (parts[i].isDay() ? day : month) = i;
        if (!first) first = i;
        last = i;
    }
    if (!day || !month) return QStringLiteral("MMM d");
    QString pattern;
    for (size_t i = *first; i <= *last; ++i) {
        const Token& t = parts[i];
        pattern += t.isMonth() && t.text.size() >= 3 ? QStringLiteral("MMM") : t.text;
    }
    if (*last + 1 < parts.size()) {
        const Token& after = parts[*last + 1];
        if (after.field.isNull() && !after.quoted) {
            QString joined;
            for (QChar c : after.text) {
                if (c.isSpace()) break;
                joined += c;
            }
            static const QString commas = QStringLiteral(",\u060C\u3001\uFF0C");
            while (!joined.isEmpty() && commas.contains(joined.back())) joined.chop(1);
            pattern += joined;
        }
    }
    return pattern;
}

// Made once per default locale: a change of language brings new formats.
template <QString (*make)(const QLocale&)>
const QString& cachedPattern(const QLocale& locale) {
    thread_local QString name;
    thread_local QString pattern;
    if (pattern.isEmpty() || name != locale.name()) {
        name = locale.name();
        pattern = make(locale);
    }
    return pattern;
}

QString senderPrefix(const LastMessagePreviewInput& in) {
    const QString& type = in.senderType;
    if (type.isEmpty()) return {};
    QString role;
    if (!in.currentUserId.isEmpty() && in.currentUserId == in.buyerId) {
        role = QStringLiteral("buyer");
    } else if (!in.currentUserId.isEmpty() && in.currentUserId == in.sellerId) {
        role = QStringLiteral("seller");
    }
    if (type == role) return QStringLiteral("You: ");
    if (type == QLatin1String("buyer"))
        return (in.buyerCallSign.isEmpty() ? QStringLiteral("Buyer") : in.buyerCallSign) +
               QStringLiteral(": ");
    if (type == QLatin1String("seller"))
        return (in.sellerCallSign.isEmpty() ? QStringLiteral("Seller") : in.sellerCallSign) +
               QStringLiteral(": ");
    if (type == QLatin1String("ai_lawyer")) return QStringLiteral("AI Lawyer: ");
    if (type == QLatin1String("admin")) return QStringLiteral("Admin: ");
    return {};
}

}  // namespace

QString hourMinuteFormat(const QLocale& locale) {
    if (locale.language() == QLocale::C) return QStringLiteral("h:mm AP");
    QString format;
    std::vector<Token> kept;
    for (Token& t : tokens(locale.timeFormat(QLocale::ShortFormat), u"hHmsz")) {
        if (t.field == u's' || t.field == u'z') {
            // The separator before the seconds goes with them.
            if (!kept.empty() && kept.back().isLiteral()) kept.pop_back();
            continue;
        }
        kept.push_back(std::move(t));
    }
    for (const Token& t : kept) format += t.text;
    return format;
}

LastMessagePreview formatLastMessagePreview(const LastMessagePreviewInput& input,
                                            const Clock& clock) {
    LastMessagePreview preview;
    if (input.time && input.time->isValid())
        preview.timeLabel = formatLastMessageTime(*input.time, clock);
    if (input.content.isEmpty()) return preview;
    preview.senderPrefix = senderPrefix(input);
    // One line of a row: a text of any length costs what a screenful costs.
    preview.content =
        BoundedText::of(input.content, shownTextCharacters, std::numeric_limits<int>::max()).text();
    return preview;
}

QString formatLastMessageTime(const QDateTime& time, const Clock& clock) {
    if (!time.isValid()) return {};
    const QDateTime local = time.toLocalTime();
    // Calendar days, not 24-hour spans: a day may be 23 or 25 hours long.
    const qint64 days = local.date().daysTo(clock.now().toLocalTime().date());
    const QLocale locale;
    if (days == 0) return locale.toString(local.time(), cachedPattern<hourMinuteFormat>(locale));
    if (days == 1) return QStringLiteral("Yesterday");
    if (days > 6) return locale.toString(local.date(), cachedPattern<monthDayPattern>(locale));
    return locale.dayName(local.date().dayOfWeek(), QLocale::ShortFormat);
}

}  // namespace vornex
