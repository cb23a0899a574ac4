#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTextBrowser>
#include <QTextObjectInterface>
#include <optional>

#include "core/theme/argb.h"
#include "core/widgets/app_image.h"

namespace vornex {

struct ZuvaTokens;
namespace platform {
class UrlLauncher;
}

// Lays out and draws a content picture from what the document's resources
// hold, and nothing when they hold none: Qt's own handler would load the
// image source as a file name, and show a placeholder icon for a missing one.
class LessonPictures final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    static QImage pictureOf(QTextDocument* document, const QTextFormat& format);
};

// A lesson's HTML content in the academy's own style sheet, as rich text
// without scripts, as tall as its text (it never scrolls itself). The HTML
// comes from the service, so the view reaches nothing on its own: a link
// opens in the user's browser or mail program only when it is an http,
// https or mailto address, and nothing is read from the disk; pictures come
// from the web through the app's picture cache and appear when they arrive.
// It restyles in place when the theme changes.
class LessonHtmlView : public QTextBrowser {
    Q_OBJECT

public:
    // Without a cache, the app's.
    explicit LessonHtmlView(const QString& html,
                            platform::UrlLauncher& launcher = defaultLauncher(),
                            AppImageMemoryCache* pictures = nullptr, QWidget* parent = nullptr);

    // "<", then a letter, "/" or "!", then anything but ">" up to ">".
    static const QRegularExpression& _realTag();
    // A real tag anywhere, or an encoded "<".
    static bool isHtmlLike(const QString& text);
    // HTML sent entity-encoded (an "&lt;" and no real tag) decoded once;
    // anything else unchanged.
    static QString _normalize(const QString& text);
    // The HTML as laid out: normalised, with the boxes Qt's rich text has no
    // border or padding for (blockquote, pre, .vorn-container-blue) drawn as
    // one-row tables.
    static QString prepare(const QString& html);
    // The academy's style sheet in the given colours and font families.
    // A link's ink: the deep accent made to read on the hardest of the
    // grounds a link may stand on (the page, a table's cells, a quote, a
    // container's wash).
    static Argb linkInk(const ZuvaTokens& tokens);
    static QString styleSheet(const ZuvaTokens& tokens, const QString& sansFamily,
                              const QString& monoFamily);
    // What a picture of the content is loaded as; none for anything but an
    // http or https address.
    static std::optional<AppImageRequest> pictureRequest(const QUrl& source);

    const QString& html() const { return _html; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static platform::UrlLauncher& defaultLauncher();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QVariant _resource(int type, const QUrl& name);
    void _restyle(bool always);
    void _openLink(const QUrl& url);
    void _fitHeight();

    QString _html;
    platform::UrlLauncher& _launcher;
    AppImageMemoryCache& _pictures;
    QString _sheet;            // the style sheet laid out with
    QSet<QString> _requested;  // pictures asked for once
    int _fittedHeight = 0;
    bool _restyling = false;
    bool _placed = false;  // resized at least once
};

}  // namespace vornex
