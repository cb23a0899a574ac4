#pragma once

#include <QList>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

#include "core/theme/argb.h"
#include "core/theme/list_text_cut.h"
#include "core/theme/zuva_text_style.h"

class QPainter;

namespace vornex {

namespace platform {
class UrlLauncher;
}

// A web link found in a text: where it stands and what it reads.
struct LinkMatch {
    int start = 0;
    int length = 0;

    friend bool operator==(const LinkMatch&, const LinkMatch&) = default;
};

// A run of a chat text as the linked text draws it.
struct TextSpan {
    enum class Kind { plain, link, mention };
    Kind kind = Kind::plain;
    int start = 0;
    int length = 0;

    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// A chat text with its web links and mentions: links underlined in the link
// colour and opened when clicked, "@name" mentions semi-bold in a colour of
// their own. The text is laid out once, runs and all, by the kit's cut of a
// list's text (ListTextCut), which also tells where each link stands.
class LinkifiedText {
public:
    // The links of the text, from a process-wide cache of the texts seen last:
    // it holds at most linkMatchCacheLimit texts and is emptied before a new
    // text would pass that.
    static QList<LinkMatch> findLinks(const QString& text);
    static constexpr int linkMatchCacheLimit = 500;
    static int linkMatchCacheSize();
    static void clearLinkMatchCache();
    // "http://", "https://" or "www." followed by anything but white space and
    // < > [ ] { } | \ ^ ` ", not ending in . , ; : ! ? ) ] }
    static const QRegularExpression& urlPattern();

    // The text's runs in order: plain text, links, and mentions
    // ("@[A-Za-z0-9_]{2,}" at the start of a piece of text between links or
    // after white space). One plain run when there is no link and no "@".
    static std::vector<TextSpan> spansOf(const QString& text);
    // The links and mentions of the start of the text a list shows, in their
    // look: links underlined in the link colour, mentions semi-bold in theirs.
    static TextRuns runsOf(const QString& text, Argb linkColor, Argb mentionColor);
    // The address a link opens: "https://" put before one without a scheme.
    static QString linkTarget(const QString& link);
    // Opens the link's address when the launcher takes it; otherwise nothing.
    static void openLink(const QString& link, platform::UrlLauncher& launcher);

    // Where a link stands (one rectangle per line it covers), relative to the
    // text's top left.
    struct LinkRegion {
        QRectF rect;
        QString link;  // as written in the text
    };

    // Lays the text out within maxWidth (the style's colour for plain runs),
    // cut as a list's text is cut to `maxHeight` (ListTextCut: "Read more"
    // follows a cut text, in that height). Links and mentions are looked for
    // in no more of the text than a list shows.
    LinkifiedText(const QString& text, const ZuvaTextStyle& style, Argb linkColor,
                  Argb mentionColor, qreal maxWidth, qreal maxHeight = 0);
    ~LinkifiedText();
    LinkifiedText(const LinkifiedText&) = delete;
    LinkifiedText& operator=(const LinkifiedText&) = delete;

    const ZuvaTextStyle& style() const { return _listCut.style(); }
    Argb linkColor() const { return _linkColor; }
    Argb mentionColor() const { return _mentionColor; }
    // The shown text's size ("Read more" not counted).
    QSizeF size() const { return _listCut.partSize(); }
    // Where the text was cut; "Read more" stands at its readMore().
    const ListTextCut& listCut() const { return _listCut; }
    bool cut() const { return _listCut.cut(); }
    // Whether the text has neither a link nor a mention.
    bool isPlain() const;
    const std::vector<TextSpan>& spans() const { return _spans; }
    const std::vector<LinkRegion>& linkRegions() const { return _links; }
    // The link under a point relative to the text's top left.
    std::optional<QString> linkAt(const QPointF& point) const;

    void draw(QPainter& painter, const QPointF& topLeft) const;

private:
    Argb _linkColor;
    Argb _mentionColor;
    std::vector<TextSpan> _spans;
    ListTextCut _listCut;
    std::vector<LinkRegion> _links;
};

}  // namespace vornex
