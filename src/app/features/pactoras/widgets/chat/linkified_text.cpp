#include "features/pactoras/widgets/chat/linkified_text.h"

#include <QHash>
#include <QPainter>
#include <QUrl>
#include <algorithm>

#include "core/utils/bounded_text.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

namespace {

// The texts seen last with their links. The timeline lays a text out again
// for every width and theme, so the matching is done once per text.
QHash<QString, QList<LinkMatch>>& linkMatchCache() {
    static QHash<QString, QList<LinkMatch>> cache;
    return cache;
}

const QRegularExpression& mentionPattern() {
    static const QRegularExpression pattern(QStringLiteral("@[A-Za-z0-9_]{2,}"));
    return pattern;
}

// The mentions of text[from, to) and the plain runs around them; a mention
// counts at the piece's start or right after white space.
void mentionStep(const QString& text, int from, int to, std::vector<TextSpan>& spans) {
    if (from >= to) return;
    const QStringView piece = QStringView(text).mid(from, to - from);
    int plainFrom = from;
    auto matches = mentionPattern().globalMatch(piece);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const int at = int(match.capturedStart());
        if (at > 0 && !piece.at(at - 1).isSpace()) continue;
        if (from + at > plainFrom)
            spans.push_back({TextSpan::Kind::plain, plainFrom, from + at - plainFrom});
        spans.push_back({TextSpan::Kind::mention, from + at, int(match.capturedLength())});
        plainFrom = from + at + int(match.capturedLength());
    }
    if (to > plainFrom) spans.push_back({TextSpan::Kind::plain, plainFrom, to - plainFrom});
}

}  // namespace

const QRegularExpression& LinkifiedText::urlPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"((?:https?://|www\.)[^\s<>\[\]{}|\\^`"]*[^\s<>\[\]{}|\\^`".,;:!?)\]}])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

QList<LinkMatch> LinkifiedText::findLinks(const QString& text) {
    QHash<QString, QList<LinkMatch>>& cache = linkMatchCache();
    if (const auto found = cache.constFind(text); found != cache.constEnd()) return *found;
    if (cache.size() >= linkMatchCacheLimit) cache.clear();
    QList<LinkMatch> links;
    auto matches = urlPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        links.push_back({int(match.capturedStart()), int(match.capturedLength())});
    }
    cache.insert(text, links);
    return links;
}

int LinkifiedText::linkMatchCacheSize() {
    return int(linkMatchCache().size());
}

void LinkifiedText::clearLinkMatchCache() {
    linkMatchCache().clear();
}

std::vector<TextSpan> LinkifiedText::spansOf(const QString& text) {
    std::vector<TextSpan> spans;
    if (text.isEmpty()) return spans;
    const QList<LinkMatch> links = findLinks(text);
    if (links.isEmpty() && !text.contains(QLatin1Char('@'))) {
        spans.push_back({TextSpan::Kind::plain, 0, int(text.size())});
        return spans;
    }
    int cursor = 0;
    for (const LinkMatch& link : links) {
        mentionStep(text, cursor, link.start, spans);
        spans.push_back({TextSpan::Kind::link, link.start, link.length});
        cursor = link.start + link.length;
    }
    mentionStep(text, cursor, int(text.size()), spans);
    return spans;
}

QString LinkifiedText::linkTarget(const QString& link) {
    // The pattern matches schemes in any case; so does this test.
    if (link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return link;
    return QStringLiteral("https://") + link;
}

void LinkifiedText::openLink(const QString& link, platform::UrlLauncher& launcher) {
    const QUrl url(linkTarget(link), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return;
    // A launcher that cannot open it answers so; the link is then ignored.
    launcher.launchUrl(url);
}

namespace {

TextRuns runsOfSpans(const std::vector<TextSpan>& spans, Argb linkColor, Argb mentionColor) {
    TextRuns runs;
    for (const TextSpan& span : spans) {
        if (span.kind == TextSpan::Kind::link)
            runs.push_back({span.start, span.length, linkColor, 0, true});
        else if (span.kind == TextSpan::Kind::mention)
            runs.push_back({span.start, span.length, mentionColor, 600, false});
    }
    return runs;
}

// Links and mentions are looked for in no more of the text than a list shows.
QString shownStart(const QString& text) {
    const BoundedText bounded = BoundedText::of(text);
    return text.left(bounded.sourceIndex(bounded.shown.size()));
}

}  // namespace

TextRuns LinkifiedText::runsOf(const QString& text, Argb linkColor, Argb mentionColor) {
    return runsOfSpans(spansOf(shownStart(text)), linkColor, mentionColor);
}

LinkifiedText::LinkifiedText(const QString& whole, const ZuvaTextStyle& style, Argb linkColor,
                             Argb mentionColor, qreal maxWidth, qreal maxHeight)
    : _linkColor(linkColor),
      _mentionColor(mentionColor),
      _spans(spansOf(shownStart(whole))),
      _listCut(ListTextCut::of(whole, style, maxWidth, maxHeight,
                               runsOfSpans(_spans, linkColor, mentionColor))) {
    for (const TextSpan& span : _spans) {
        if (span.kind != TextSpan::Kind::link) continue;
        const QString link = whole.mid(span.start, span.length);
        for (const QRectF& rect : _listCut.rectsOf(span.start, span.start + span.length))
            _links.push_back({rect, link});
    }
}

LinkifiedText::~LinkifiedText() = default;

bool LinkifiedText::isPlain() const {
    return std::all_of(_spans.begin(), _spans.end(),
                       [](const TextSpan& span) { return span.kind == TextSpan::Kind::plain; });
}

std::optional<QString> LinkifiedText::linkAt(const QPointF& point) const {
    for (const LinkRegion& region : _links)
        if (region.rect.contains(point)) return region.link;
    return std::nullopt;
}

void LinkifiedText::draw(QPainter& painter, const QPointF& topLeft) const {
    _listCut.draw(painter, topLeft);
}

}  // namespace vornex
