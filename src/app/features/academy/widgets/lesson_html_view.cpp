/*
 * Turns a lesson's HTML into styled rich text and keeps the widget as tall as that text. The HTML
 * passes through prepare, which decodes it where needed and wraps some blocks in tables, and then
 * into a document whose style sheet is built from the theme's colours and fonts. _restyle runs
 * this chain at construction and again when the sheet or theme changes. During layout the document
 * asks for images, which ends in _resource; a picture arriving later is stored in the document and
 * causes a new layout, which leads back to _fitHeight. _restyling and _placed hold that step back
 * until text and width are ready.
 */
#include "features/academy/widgets/lesson_html_view.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSet>
#include <QUrl>
#include <cmath>
#include <functional>
#include <vector>

#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_tokens.h"
#include "features/academy/academy_style.h"
#include "platform/fonts/font_service.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

namespace st = academy_style;
namespace sh = academy_style::html;

namespace {

QString css(Argb colour) {
    return QLatin1Char('#') + colour.hex();
}

// QString::number drops trailing zeros, so 16.0 gives "16px" and -0.5 gives "-0.5px".
QString px(double value) {
    return QString::number(value) + QLatin1String("px");
}

// The class names of a tag's class attribute.
QStringList classesOf(const QString& attributes) {
    // Three alternatives, one group each: a double-quoted value, a single-quoted one, or a bare
    // word ending at a space or ">".
    static const QRegularExpression classAttribute(
        QStringLiteral(R"re(\bclass\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = classAttribute.match(attributes);
    if (!match.hasMatch()) return {};
    QString value;
    // At most one of the three groups takes part in a match, so the loop ends with that group's
    // value. An empty attribute leaves value empty and the result an empty list.
    for (int group = 1; group <= 3; ++group)
        if (match.hasCaptured(group)) value = match.captured(group);
    return value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// %1 is the bar's width, filled in by prepare. The "%" of "100%" is left alone by arg because no
// digit follows it. The bar is a cell of its own, beside the one that holds the quoted text.
const QString quoteOpen =
    QStringLiteral(R"(<table class="vorn-quote" width="100%" cellspacing="0" cellpadding="0"><tr>)"
                   R"(<td class="vorn-quote-bar" width="%1"></td><td class="vorn-quote-cell">)");
const QString preOpen =
    QStringLiteral(R"(<table class="vorn-pre" width="100%" cellspacing="0" cellpadding="0"><tr>)"
                   R"(<td class="vorn-pre-cell">)");
const QString containerOpen = QStringLiteral(
    R"(<table class="vorn-container" width="100%" cellspacing="0" cellpadding="0"><tr>)"
    R"(<td class="vorn-container-cell">)");
// Ends any of the three openings above, so each of them must leave exactly one cell, one row and
// one table open.
const QString boxClose = QStringLiteral("</td></tr></table>");

// Qt's own document reads what its view does not give it: local files (paths,
// file: addresses, and names relative to the working folder) and data:
// addresses. This one asks its view only.
class LessonDocument final : public QTextDocument {
public:
    using Loader = std::function<QVariant(int type, const QUrl& name)>;
    // The loader given by LessonHtmlView captures the view, so the document must not be used after
    // the view is gone; making it the view's child ties the two together.
    LessonDocument(QObject* parent, Loader loader)
        : QTextDocument(parent), _loader(std::move(loader)) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override { return _loader(type, name); }

private:
    Loader _loader;
};

}  // namespace

QImage LessonPictures::pictureOf(QTextDocument* document, const QTextFormat& format) {
    // resource() returns what addResource stored under this address and falls back to loadResource
    // when there is nothing. Measuring or drawing a picture is therefore also what first asks for
    // it.
    const QVariant data =
        document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
    if (data.userType() == QMetaType::QImage) return data.value<QImage>();
    return {};
}

QSizeF LessonPictures::intrinsicSize(QTextDocument* document, int, const QTextFormat& format) {
    const QImage picture = pictureOf(document, format);
    if (picture.isNull()) return {};
    // Sizes are in logical pixels: a picture 600 pixels wide with a ratio of 2 counts as 300.
    const QSizeF natural = QSizeF(picture.size()) / picture.devicePixelRatio();
    const QTextImageFormat image = format.toImageFormat();
    // A width or height of zero or less counts as not given.
    const bool width = image.hasProperty(QTextFormat::ImageWidth) && image.width() > 0;
    const bool height = image.hasProperty(QTextFormat::ImageHeight) && image.height() > 0;
    if (width && height) return {image.width(), image.height()};
    // The missing side follows the picture's proportions: a 400 × 200 picture given a width of 100
    // becomes 200 * 100 / 400 = 50 high. A non-null image has no zero side, so the division holds.
    if (width) return {image.width(), natural.height() * image.width() / natural.width()};
    if (height) return {natural.width() * image.height() / natural.height(), image.height()};
    return natural;
}

void LessonPictures::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                                const QTextFormat& format) {
    const QImage picture = pictureOf(document, format);
    // The rectangle comes from the layout, which sized it with intrinsicSize; drawImage scales the
    // picture to fill it.
    if (!picture.isNull()) painter->drawImage(rect, picture);
}

// The launcher and the picture cache are kept as references, so both must outlive the view.
LessonHtmlView::LessonHtmlView(const QString& html, platform::UrlLauncher& launcher,
                               AppImageMemoryCache* pictures, QWidget* parent)
    : QTextBrowser(parent),
      _html(html),
      _launcher(launcher),
      _pictures(pictures ? *pictures : AppImageMemoryCache::shared()) {
    setObjectName(QStringLiteral("lessonHtml"));
    // Never follows a link itself: anchorClicked decides what may open.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width is whatever the parent's layout gives, whatever the hint says; the height is the
    // one _fitHeight sets.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Together with the transparent Base colour set in _restyle, this lets the page behind the
    // view show through.
    viewport()->setAutoFillBackground(false);
    // Must come before the calls below: the image handler, the margin, the indent width and the
    // size signal all belong to the current document or its layout and would be lost with the old
    // one.
    setDocument(new LessonDocument(
        this, [this](int type, const QUrl& name) { return _resource(type, name); }));
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject,
                                                  new LessonPictures(this));
    // Qt's default margin would inset the text from the widget's edges and add to the fitted
    // height.
    document()->setDocumentMargin(0);
    // List indents are given in pixels (see styleSheet).
    document()->setIndentWidth(1);
    connect(this, &QTextBrowser::anchorClicked, this, &LessonHtmlView::_openLink);
    // Catches height changes that come without a resize, such as a picture arriving after the text
    // was laid out.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &LessonHtmlView::_fitHeight);
    // _sheet is still empty, so the sheet differs and the text is set even without forcing it. The
    // height stays unfitted, as no resize has come yet.
    _restyle(false);
}

platform::UrlLauncher& LessonHtmlView::defaultLauncher() {
    return platform::UrlLauncher::system();
}

const QRegularExpression& LessonHtmlView::_realTag() {
    // "<p>", "</p>" and "<!-- x -->" match; "a < b" and "<3" do not, as a space or a digit follows
    // the bracket.
    static const QRegularExpression tag(QStringLiteral("<[a-zA-Z/!][^>]*>"));
    return tag;
}

bool LessonHtmlView::isHtmlLike(const QString& text) {
    return _realTag().match(text).hasMatch() || text.contains(QLatin1String("&lt;"));
}

QString LessonHtmlView::_normalize(const QString& text) {
    // One real tag is enough to leave the text alone: in "<p>a &lt; b</p>" the entity is meant to
    // be read as a character, and decoding it could create a false tag.
    if (!text.contains(QLatin1String("&lt;")) || _realTag().match(text).hasMatch()) return text;
    QString decoded = text;
    decoded.replace(QLatin1String("&lt;"), QLatin1String("<"));
    decoded.replace(QLatin1String("&gt;"), QLatin1String(">"));
    decoded.replace(QLatin1String("&quot;"), QLatin1String("\""));
    for (const char* apostrophe : {"&#39;", "&#x27;", "&apos;"})
        decoded.replace(QLatin1String(apostrophe), QLatin1String("'"));
    decoded.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    // Last, so that an encoded entity ("&amp;lt;") stays one.
    decoded.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return decoded;
}

QString LessonHtmlView::prepare(const QString& html) {
    // The word boundary keeps longer names such as "<preface>" from being taken for "pre".
    static const QRegularExpression boxTag(QStringLiteral(R"(<(/?)(blockquote|pre|div)\b([^>]*)>)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString text = _normalize(html);
    QString out;
    // The extra eighth leaves room for the added table tags; it is an estimate, and the string
    // still grows if more is needed.
    out.reserve(text.size() + text.size() / 8);
    std::vector<bool> divs;  // per open div: whether it became a box
    qsizetype from = 0;
    for (auto it = boxTag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Whatever lies between two matched tags is copied unchanged, and from then moves past the
        // tag, which the branches below write themselves.
        out += QStringView(text).mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        const bool closing = !match.capturedView(1).isEmpty();
        const QString tag = match.captured(2).toLower();
        const QString original = match.captured(0);
        if (tag == QLatin1String("blockquote")) {
            // The blockquote tag itself is dropped and the table takes its place.
            out += closing ? boxClose : quoteOpen.arg(sh::quoteBar);
        } else if (tag == QLatin1String("pre")) {
            // The pre tag is kept inside the cell, so its text still keeps its spaces and line
            // breaks and gets the sheet's "pre" rule.
            out += closing ? original + boxClose : preOpen + original;
        } else if (!closing) {
            const bool box = classesOf(match.captured(3)).contains(u"vorn-container-blue");
            // Plain divs are pushed too, so that closing tags pair up. For a box holding a plain
            // div the stack grows to true, false; the first "</div>" pops false and is copied as
            // it is, the second pops true and also closes the table.
            divs.push_back(box);
            out += box ? containerOpen + original : original;
        } else {
            // A closing tag with no open div finds the stack empty and is copied unchanged.
            const bool box = !divs.empty() && divs.back();
            if (!divs.empty()) divs.pop_back();
            out += box ? original + boxClose : original;
        }
    }
    // Copies the text after the last matched tag, or the whole text when none matched.
    out += QStringView(text).mid(from);
    return out;
}

Argb LessonHtmlView::linkInk(const ZuvaTokens& t) {
    using zuva_contrast::leastRoom, zuva_contrast::over;
    // The container's fill is translucent, so the colour a reader sees behind a link there is the
    // fill laid over the page.
    const Argb wash = over(t.voltageDeep.withOpacity(sh::containerFill), t.paper);
    // The four grounds are the page, the container's wash, panel (cells, quotes and code) and
    // panel2 (header cells). A new fill in styleSheet that may stand behind links belongs in this
    // comparison as well.
    const Argb ground = leastRoom(leastRoom(t.paper, wash),
                                  leastRoom(over(t.panel, t.paper), over(t.panel2, t.paper)));
    return zuva_contrast::textInk(t.voltageDeep, ground);
}

QString LessonHtmlView::styleSheet(const ZuvaTokens& t, const QString& sansFamily,
                                   const QString& monoFamily) {
    const QString ink = css(t.ink);
    // The quotes keep a family name with spaces in one piece.
    const QString sans = QStringLiteral("'%1'").arg(sansFamily);
    const QString mono = QStringLiteral("'%1'").arg(monoFamily);
    const QString lineBorder =
        QStringLiteral("border-width: %1; border-style: solid; border-color: %2;")
            .arg(px(sh::border), css(t.line));
    QString sheet;
    const auto rule = [&sheet](const QString& selector, const QString& body) {
        sheet += selector + QLatin1String(" { ") + body + QLatin1String(" }\n");
    };
    rule(QStringLiteral("div.vorn-content-main"), QStringLiteral("margin: 0px; padding: 0px;"));
    // In "%3%" arg replaces the placeholder and leaves the second sign as the unit, so 150 would
    // give "150%".
    rule(QStringLiteral("body"),
         QStringLiteral("font-family: %1; font-size: %2; line-height: %3%; color: %4; margin: 0px; "
                        "padding: 0px;")
             .arg(sans, px(sh::bodySize))
             .arg(sh::bodyLineHeightPercent)
             .arg(ink));
    rule(QStringLiteral("p"),
         QStringLiteral("margin-top: 0px; margin-bottom: %1; line-height: %2%;")
             .arg(px(sh::paragraphBelow))
             .arg(sh::bodyLineHeightPercent));
    rule(QStringLiteral(".vorn-text-block"),
         QStringLiteral("margin-bottom: %1; color: %2;").arg(px(sh::paragraphBelow), ink));
    // Without a spacing no letter-spacing is written, as for h3.
    const auto heading = [&](const char* tag, int size, std::optional<double> spacing, int above,
                             int below) {
        QString body = QStringLiteral(
                           "font-size: %1; font-weight: %2; color: %3; margin-top: %4; "
                           "margin-bottom: %5;")
                           .arg(px(size))
                           .arg(sh::headingWeight)
                           .arg(ink, px(above), px(below));
        if (spacing) body += QStringLiteral(" letter-spacing: %1;").arg(px(*spacing));
        rule(QLatin1String(tag), body);
    };
    heading("h1", sh::h1Size, sh::h1Spacing, sh::h1Above, sh::h1Below);
    heading("h2", sh::h2Size, sh::h2Spacing, sh::h2Above, sh::h2Below);
    heading("h3", sh::h3Size, std::nullopt, sh::h3Above, sh::h3Below);
    rule(QStringLiteral(".vorn-section-header"), QStringLiteral("color: %1;").arg(ink));
    rule(QStringLiteral("ul, ol"),
         QStringLiteral("margin-top: 0px; margin-bottom: %1;").arg(px(sh::listBelow)));
    // A list's padding adds to its parent lists': ul 18 px, ol 22 px a level.
    // Qt indents by nesting level only, so each chain of lists gets its sum.
    struct Chain {
        // The lists from the outermost inwards, such as "ul ol"; empty for the starting chain.
        QString selector;
        // The sum of the paddings along the chain, in pixels: 18 + 22 = 40 for "ul ol".
        int indent;
    };
    std::vector<Chain> chains{{QString(), 0}};
    // Each level doubles the chains, to 2, 4, 8 and so on, so three levels already write 14 rules;
    // raise listDepths with care.
    for (int depth = 1; depth <= sh::listDepths; ++depth) {
        std::vector<Chain> deeper;
        for (const Chain& chain : chains)
            for (const auto& [tag, indent] :
                 {std::pair{"ul", sh::bulletIndent}, std::pair{"ol", sh::numberIndent}}) {
                const Chain next{(chain.selector.isEmpty() ? QString() : chain.selector + u' ') +
                                     QLatin1String(tag),
                                 chain.indent + indent};
                // Descendant selectors also match across a level: "ul ul" (36) fits the innermost
                // list of "ul ol ul" too. The longer selector is more specific and wins, giving 18
                // + 22 + 18 = 58. The value counts as pixels because the constructor sets the
                // document's indent width to 1.
                rule(next.selector, QStringLiteral("-qt-list-indent: %1;").arg(next.indent));
                deeper.push_back(next);
            }
        // The next round extends only the newest chains; the shorter ones already have their
        // rules.
        chains = std::move(deeper);
    }
    rule(QStringLiteral("li"),
         QStringLiteral("font-size: %1; line-height: %2%; color: %3; margin-bottom: %4;")
             .arg(px(sh::listItemSize))
             .arg(sh::listItemLineHeightPercent)
             .arg(ink, px(sh::listItemBelow)));
    rule(QStringLiteral("strong, b"),
         QStringLiteral("font-weight: %1; color: %2;").arg(sh::headingWeight).arg(ink));
    rule(QStringLiteral("em, i"), QStringLiteral("font-style: italic;"));
    rule(QStringLiteral("a"),
         QStringLiteral("color: %1; text-decoration: underline;").arg(css(linkInk(t))));
    rule(QStringLiteral("code"), QStringLiteral("font-family: %1; font-size: %2; "
                                                "background-color: %3; color: %4;")
                                     .arg(mono, px(sh::monoSize), css(t.panel), ink));
    rule(QStringLiteral("pre"),
         QStringLiteral("font-family: %1; font-size: %2; color: %3; margin: 0px;")
             .arg(mono, px(sh::monoSize), ink));
    // The boxes made of tables (see prepare) draw their own edges, never the
    // lesson tables' cell borders.
    const QString noBorder = QStringLiteral("border-width: 0px; border-style: none;");
    const auto box = [&](const QString& name, Argb fill, std::optional<Argb> edge, int padding,
                         int above, int below) {
        // Separate borders undo the collapsing that the plain table rule below asks for.
        rule(QStringLiteral("table.") + name,
             QStringLiteral("background-color: %1; %2 border-collapse: separate; margin-top: %3; "
                            "margin-bottom: %4;")
                 .arg(css(fill),
                      edge ? QStringLiteral("border-width: %1; border-style: solid; "
                                            "border-color: %2;")
                                 .arg(px(sh::border), css(*edge))
                           : noBorder,
                      px(above), px(below)));
        // The transparent fill overrides the plain td rule, which would otherwise paint panel over
        // the box's own colour.
        rule(QStringLiteral("td.") + name + QStringLiteral("-cell"),
             QStringLiteral("padding: %1; background-color: %2; %3")
                 .arg(px(padding), css(0x00000000), noBorder));
    };
    box(QStringLiteral("vorn-pre"), t.panel, t.line, sh::blockPadding, sh::preAbove, sh::preBelow);
    box(QStringLiteral("vorn-container"), t.voltageDeep.withOpacity(sh::containerFill),
        t.voltageDeep.withOpacity(sh::containerEdge), sh::containerPadding, sh::containerMargin,
        sh::containerMargin);
    // A quote has no edge; its accent is the bar cell, coloured by the rule that follows.
    box(QStringLiteral("vorn-quote"), t.panel, std::nullopt, sh::blockPadding, sh::quoteMargin,
        sh::quoteMargin);
    rule(
        QStringLiteral("td.vorn-quote-bar"),
        QStringLiteral("background-color: %1; padding: 0px; %2").arg(css(t.voltageDeep), noBorder));
    // The plain table, th and td rules style the lesson's own tables. They come after the box
    // rules, but those name a class as well and are more specific, so the boxes keep their look.
    rule(QStringLiteral("table"),
         QStringLiteral("background-color: %1; %2 border-collapse: collapse;")
             .arg(css(t.panel), lineBorder));
    rule(QStringLiteral("th"),
         QStringLiteral("padding: %1; background-color: %2; color: %3; font-weight: %4; %5")
             .arg(px(sh::cellPadding), css(t.panel2), ink)
             .arg(sh::headingWeight)
             .arg(lineBorder));
    rule(QStringLiteral("td"), QStringLiteral("padding: %1; background-color: %2; color: %3; %4")
                                   .arg(px(sh::cellPadding), css(t.panel), ink, lineBorder));
    // %2 stands twice and arg fills both places with the same margin.
    rule(QStringLiteral("hr"), QStringLiteral("background-color: %1; margin-top: %2; "
                                              "margin-bottom: %2;")
                                   .arg(css(t.line), px(sh::hrMargin)));
    return sheet;
}

// Relative names have no scheme and are refused along with file: and data: addresses; so is a web
// address without a host.
std::optional<AppImageRequest> LessonHtmlView::pictureRequest(const QUrl& source) {
    const QString scheme = source.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        source.host().isEmpty())
        return std::nullopt;
    return AppImageRequest::of(source.toString(), sh::pictureDecode, 1);
}

QVariant LessonHtmlView::loadResource(int type, const QUrl& name) {
    // Requests that reach the browser widget get the same answer as those from LessonDocument.
    return _resource(type, name);
}

// Never the base classes': they read files for outside HTML.
QVariant LessonHtmlView::_resource(int type, const QUrl& name) {
    // Linked style sheets and other resource types get nothing, so only images can lead to a
    // request.
    if (type != QTextDocument::ImageResource) return {};
    const std::optional<AppImageRequest> request = pictureRequest(name);
    if (!request) return {};
    // The cache comes before the _requested check, so a picture asked for earlier is still found
    // once the cache holds it.
    if (std::optional<QImage> hit = _pictures.find(request->key)) return *hit;
    // Layout may ask for the same picture many times. Keys are not removed from the set, so this
    // view requests a picture once, even if that request brought nothing.
    if (_requested.contains(request->key)) return {};
    _requested.insert(request->key);
    _pictures.request(*request, this, [this, name](const QString&, const QImage& picture) {
        if (picture.isNull()) return;
        // Stored under the address the layout asks with, so the next pictureOf finds it without
        // coming back here.
        document()->addResource(QTextDocument::ImageResource, name, picture);
        // The picture was measured as missing, so the text has to be laid out anew; a changed
        // document size then reaches _fitHeight through the signal.
        document()->markContentsDirty(0, document()->characterCount());
    });
    return {};
}

void LessonHtmlView::_openLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // In-page links such as "#top" and relative ones have no scheme, so a click on them does
    // nothing, as does a bare "mailto:" with no recipient.
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                     !url.host().isEmpty();
    const bool mail = scheme == QLatin1String("mailto") && !url.path().isEmpty();
    if (!url.isValid() || !(web || mail)) return;
    _launcher.launchUrl(url);
}

void LessonHtmlView::_restyle(bool always) {
    platform::FontService& fonts = platform::FontService::instance();
    const ZuvaTokens& tokens = zuva(this);
    const QString sheet = styleSheet(tokens, fonts.lookup(QStringLiteral("Geist")),
                                     fonts.lookup(QStringLiteral("GeistMono")));
    // Polished with the style it was made in: nothing to lay out again. A
    // theme change lays out anew even with the same sheet, as a font family
    // may have arrived.
    if (sheet == _sheet && !always) return;
    _sheet = sheet;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, tokens.ink);
    colours.setColor(QPalette::WindowText, tokens.line);
    colours.setColor(QPalette::Link, linkInk(tokens));
    setPalette(colours);
    QFont font(fonts.lookup(QStringLiteral("Geist")));
    // Set in pixels, the unit the style sheet uses for its font sizes.
    font.setPixelSize(sh::bodySize);
    document()->setDefaultFont(font);
    // Qt applies the default style sheet while it parses HTML, not to text already in the
    // document. It must be set before setHtml, and a new sheet needs the whole text set again.
    document()->setDefaultStyleSheet(sheet);
    // Laid out once, at the end, and not on every step of the way.
    _restyling = true;
    // A theme change keeps what the reader selected.
    const QTextCursor selection = textCursor();
    const bool selected = selection.hasSelection();
    // Kept as plain numbers, because setHtml replaces the content the cursor points into.
    const int anchor = selection.anchor();
    const int position = selection.position();
    setHtml(prepare(_html));
    if (selected) {
        QTextCursor restored(document());
        // The last valid cursor position is one less than the character count: 10 characters allow
        // 0 to 9. Clamping keeps both ends inside the new text.
        const int last = std::max(0, document()->characterCount() - 1);
        // The anchor goes first and the position follows with KeepAnchor, so a selection made
        // backwards stays backwards.
        restored.setPosition(std::min(anchor, last));
        restored.setPosition(std::min(position, last), QTextCursor::KeepAnchor);
        setTextCursor(restored);
    }
    // Must be cleared before the call below, since _fitHeight returns at once while it is set.
    _restyling = false;
    _fitHeight();
}

// Only at a width the view was given: laying out a long lesson at the
// width of a view not yet placed costs as much as the real layout.
void LessonHtmlView::_fitHeight() {
    if (_restyling || !_placed) return;
    // Rounded up, as 412.3 cut to 412 would clip the end of the text.
    const int height = int(std::ceil(document()->size().height()));
    if (height == _fittedHeight) return;
    // Recorded before the height is set: setFixedHeight can cause a resize that calls this method
    // again, and the equal height then ends the round.
    _fittedHeight = height;
    setFixedHeight(height);
}

QSize LessonHtmlView::sizeHint() const {
    // The height is 0 until the first fit after a resize.
    return {QTextBrowser::sizeHint().width(), _fittedHeight};
}

QSize LessonHtmlView::minimumSizeHint() const {
    return {0, _fittedHeight};
}

bool LessonHtmlView::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) _restyle(true);
    // Once polished, the view may see another theme than in its constructor; if the sheet comes
    // out the same, nothing is done.
    if (event->type() == QEvent::Polish) _restyle(false);
    return QTextBrowser::event(event);
}

void LessonHtmlView::keyPressEvent(QKeyEvent* event) {
    // No history to walk: the window's back keys stay the navigator's.
    const bool alt = event->modifiers() & Qt::AltModifier;
    const int key = event->key();
    if (key == Qt::Key_Backspace ||
        (alt && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up))) {
        // An ignored key event goes on to the parent widget.
        event->ignore();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void LessonHtmlView::resizeEvent(QResizeEvent* event) {
    // Set before the base class runs, because its new layout may emit the size signal, and
    // _fitHeight does nothing while this is false.
    _placed = true;
    QTextBrowser::resizeEvent(event);
    // Needed as well as the signal, which does not come when the document's size stays the same.
    _fitHeight();
}

}  // namespace vornex
