#include "features/pactoras/widgets/chat/linkified_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>
#include <QUrl>
#include <cmath>

#include "core/theme/text_fit.h"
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

LinkifiedText::LinkifiedText(const QString& whole, const ZuvaTextStyle& style, Argb linkColor,
                             Argb mentionColor, qreal maxWidth, qreal maxHeight)
    : _style(style),
      _linkColor(linkColor),
      _mentionColor(mentionColor),
      _width(maxWidth),
      _listCut(ListTextCut::of(whole, style, maxWidth, maxHeight)),
      _scale(style.fontScale()) {
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    const qreal natural = (metrics.ascent() + metrics.descent()) * _scale;
    _lineBox = style.lineHeight ? style.size * *style.lineHeight : natural;

    // The cut is the kit's; a cut text's links and mentions are found before
    // its "…" is put on.
    const bool cut = _listCut.cut();
    qsizetype keptEnd = std::min(_listCut.shownLength(), whole.size());
    while (cut && keptEnd > 0 && whole.at(keptEnd - 1).isSpace()) --keptEnd;
    const QString kept = whole.left(keptEnd);
    _text = cut ? kept + QChar(0x2026) : whole;
    const QString& text = _text;
    _spans = spansOf(cut ? kept : text);
    if (cut) {
        if (!_spans.empty() && _spans.back().kind == TextSpan::Kind::plain)
            ++_spans.back().length;
        else
            _spans.push_back({TextSpan::Kind::plain, int(text.size()) - 1, 1});
    }
    const bool plain =
        _spans.empty() || (_spans.size() == 1 && _spans.front().kind == TextSpan::Kind::plain &&
                           !text.contains(QLatin1Char('@')));
    if (plain) {
        _size = _listCut.partSize();
        _lines = _listCut.lineCount();
        _scale = 1;
        return;
    }
    const int maxLines = cut ? _listCut.lineCount() : 0;

    // Line ends break lines as the kit's text does, keeping every index in place.
    _layout = std::make_unique<QTextLayout>(withLineSeparators(text), font);
    QList<QTextLayout::FormatRange> formats;
    for (const TextSpan& span : _spans) {
        if (span.kind == TextSpan::Kind::plain) continue;
        QTextLayout::FormatRange range;
        range.start = span.start;
        range.length = span.length;
        if (span.kind == TextSpan::Kind::link) {
            range.format.setForeground(linkColor.color());
            range.format.setFontUnderline(true);
            range.format.setUnderlineColor(linkColor.color());
        } else {
            range.format.setForeground(mentionColor.color());
            range.format.setFontWeight(600);
        }
        formats << range;
    }
    _layout->setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _layout->setTextOption(option);

    // Line boxes of size × line height, the baseline placed as the kit's text
    // places it, in the layout's own (unscaled) units.
    const qreal box = _lineBox;
    const qreal baseline = natural > 0 ? metrics.ascent() * _scale * box / natural : 0;
    const qreal lineWidth = maxWidth >= 0 ? maxWidth / _scale : 1e6;
    qreal widest = 0;
    int count = 0;
    _layout->beginLayout();
    for (QTextLine line = _layout->createLine(); line.isValid(); line = _layout->createLine()) {
        if (maxLines > 0 && count == maxLines) break;
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, (count * box + baseline) / _scale - line.ascent()));
        widest = std::max(widest, line.naturalTextWidth());
        ++count;
    }
    _layout->endLayout();
    _lines = count;
    _size = QSizeF(std::ceil(widest * _scale - 1e-6), std::ceil(count * box - 1e-6));

    for (const TextSpan& span : _spans) {
        if (span.kind != TextSpan::Kind::link) continue;
        const QString link = text.mid(span.start, span.length);
        const int end = span.start + span.length;
        for (int i = 0; i < count; ++i) {
            const QTextLine line = _layout->lineAt(i);
            const int from = std::max(span.start, line.textStart());
            const int to = std::min(end, line.textStart() + line.textLength());
            if (from >= to) continue;
            const qreal left = line.cursorToX(from) * _scale;
            const qreal right = line.cursorToX(to) * _scale;
            _links.push_back(
                {QRectF(std::min(left, right), i * box, std::abs(right - left), box), link});
        }
    }
}

LinkifiedText::~LinkifiedText() = default;

std::optional<QString> LinkifiedText::linkAt(const QPointF& point) const {
    for (const LinkRegion& region : _links)
        if (region.rect.contains(point)) return region.link;
    return std::nullopt;
}

void LinkifiedText::draw(QPainter& painter, const QPointF& topLeft) const {
    if (!_layout) {
        _listCut.draw(painter, topLeft);
        return;
    }
    painter.save();
    painter.translate(topLeft);
    painter.scale(_scale, _scale);
    painter.setPen(_style.color.color());
    _layout->draw(&painter, QPointF());
    painter.restore();
}

}  // namespace vornex
