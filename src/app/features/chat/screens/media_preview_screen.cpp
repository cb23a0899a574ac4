/*
 * Shows one message's media on a page of its own, with a title and a close button above. The
 * constructor chooses the body once: a message with a picture source gets the zoomable picture,
 * any other gets an icon and lines of text chosen by its type. The zoomable picture asks for its
 * loading state anew at each paint and then applies its own scale and offset. bodyTexts() reports
 * the text lines that the body shows.
 */
#include "features/chat/screens/media_preview_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "core/navigation/navigator.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "features/chat/chat_style.h"
#include "features/chat/widgets/message_bubble.h"
#include "features/chat/widgets/message_format.h"

namespace vornex {

namespace st = chat_style;

namespace {

QColor white(double opacity = 1) {
    QColor c = QColor::fromRgba(st::previewInk);
    // Replaces whatever alpha the ink colour carries, so the opacity given is the final one.
    c.setAlphaF(opacity);
    return c;
}

// A line of white text on the black page, painted centred.
class PreviewText : public QWidget {
public:
    PreviewText(const QString& text, double size, double opacity)
        : _text(text), _size(size), _opacity(opacity) {
        // The height is fixed to what heightForWidth() reports, while the width takes the room the
        // layout offers.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        // Before the first layout the width may be 0, so 400 serves as the width to measure in.
        // Rounding up keeps a fraction of a pixel from being cut off.
        const QSizeF s = measureText(_text, style(), width() > 0 ? width() : 400);
        return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        return int(std::ceil(measureText(_text, style(), w).height()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        drawText(p, rect(), _text, style(), Qt::AlignHCenter | Qt::AlignTop);
    }

private:
    // Measuring and painting share this style, so the space reserved fits the text drawn. The
    // opacity travels in the colour's alpha.
    ZuvaTextStyle style() const {
        const QColor c = white(_opacity);
        return zuvaSansText(zuvaText(this), _size, 400, Argb(c.rgba()));
    }
    QString _text;
    double _size;
    double _opacity;
};

// An icon in white at 70 %.
class PreviewIcon : public QWidget {
public:
    explicit PreviewIcon(ZuvaIcon icon) : _icon(icon) {
        setFixedSize(int(st::previewIconSize), int(st::previewIconSize));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintZuvaIcon(p, rect(), _icon, st::previewIconSize, white(st::previewIconOpacity));
    }

private:
    ZuvaIcon _icon;
};

// The close cross, in white.
class CloseButton : public ZuvaInkWell {
public:
    CloseButton() {
        setFixedSize(st::headerButtonBox, st::headerButtonBox);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A radius of half the box makes the ink a circle.
        paintInk(p, rect(), st::headerButtonBox / 2.0);
        paintZuvaIcon(p, rect(), st::closeIcon, st::headerButtonIcon, white());
    }
};

// The picture fitted inside the page: Ctrl + wheel, + and − or a pinch zoom
// it, a drag moves it, a double click fits it again. While it loads the
// loader shows; a failure shows the broken picture and its line.
class ZoomablePicture : public QWidget {
public:
    ZoomablePicture(QString source, bool ownFile)
        : _source(std::move(source)), _ownFile(ownFile), _pictures(this) {
        setObjectName(QStringLiteral("previewPicture"));
        // Keys reach the widget only while it has focus, so zooming with + and − depends on this;
        // it allows focus by Tab and by click.
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_AcceptTouchEvents);
    }

    // Looks the picture up again rather than remembering a result, so the answer can change from
    // one call to the next while loading goes on.
    bool failed() { return phase() == BubblePictures::Phase::failed; }
    double scale() const { return _scale; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // One lookup serves the whole paint, so the phase tested and the image drawn belong
        // together. Loading and failed return early, which leaves the loaded picture for the end.
        const BubblePictures::Picture picture = current();
        if (picture.phase == BubblePictures::Phase::loading) {
            const ZuvaTokens& t = zuva(this);
            const qreal size = st::galleryLoaderSize;
            paintDroneLoader(p, QRectF(rect()).center() - QPointF(size / 2, size / 2), size, 0,
                             t.voltageDim, t.voltage, t.voltageDeep);
            return;
        }
        if (picture.phase == BubblePictures::Phase::failed) {
            // The icon's lower edge lies on the middle of the page: at a height of 600 an icon of
            // 64 spans 236 to 300, and the text starts one gap below 300.
            const QRectF icon(width() / 2.0 - st::previewIconSize / 2,
                              height() / 2.0 - st::previewIconSize, st::previewIconSize,
                              st::previewIconSize);
            paintZuvaIcon(p, icon, ZuvaIcons::brokenImage, st::previewIconSize,
                          white(st::previewIconOpacity));
            const QColor c = white();
            drawText(p,
                     QRectF(0, icon.bottom() + st::previewGap, width(),
                            height() - icon.bottom() - st::previewGap),
                     QStringLiteral("Failed to load image"),
                     zuvaSansText(zuvaText(this), st::previewTextSize, 400, Argb(c.rgba())),
                     Qt::AlignHCenter | Qt::AlignTop);
            return;
        }
        p.setOpacity(picture.opacity);
        p.drawImage(placed(picture.image.size()), picture.image);
    }
    void wheelEvent(QWheelEvent* event) override {
        // Without Ctrl the base class gets the event and leaves it unaccepted, so a parent may
        // still use it.
        if (!(event->modifiers() & Qt::ControlModifier)) return QWidget::wheelEvent(event);
        // A usual wheel notch is 120 units and zooms by one zoomStep; -120 gives its inverse and
        // 60 its square root, so turning back undoes a zoom that met no limit.
        zoomBy(std::pow(st::zoomStep, event->angleDelta().y() / 120.0));
        event->accept();
    }
    void keyPressEvent(QKeyEvent* event) override {
        // The = key counts too, because on many keyboards + is Shift and that key.
        if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)
            return zoomBy(st::zoomStep);
        if (event->key() == Qt::Key_Minus) return zoomBy(1 / st::zoomStep);
        QWidget::keyPressEvent(event);
    }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::NativeGesture) {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                // The gesture's value is a relative change: 0.1 enlarges by the factor 1.1, and
                // -0.1 shrinks by 0.9.
                zoomBy(1 + gesture->value());
                return true;
            }
        }
        return QWidget::event(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // The start of a possible drag; mouseMoveEvent() measures its first step from here.
        _drag = event->position();
        setFocus(Qt::MouseFocusReason);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton)) return;
        // Adds only the step since the last event. From (10, 10) to (13, 12) the picture moves by
        // (3, 2), and _drag then catches up so that the step is not counted twice.
        _offset += event->position() - _drag;
        _drag = event->position();
        update();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        _scale = 1;
        _offset = {};
        update();
    }

private:
    BubblePictures::Phase phase() { return current().phase; }
    BubblePictures::Picture current() {
        // Before it has a size the widget asks for a picture to fit 400 by 400, so failed() can be
        // called before the first layout.
        const QSize box = size().isEmpty() ? QSize(400, 400) : size();
        return _pictures.picture(_source, box, _ownFile);
    }
    QRectF placed(QSize image) const {
        // An image of 800 by 400 in a widget of 400 by 400 is fitted to 400 by 200; at scale 2 it
        // becomes 800 by 400. Smaller images are enlarged to fit in the same way.
        QSizeF fitted = QSizeF(image).scaled(size(), Qt::KeepAspectRatio) * _scale;
        const QPointF centre = QRectF(rect()).center() + _offset;
        return {centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted};
    }
    void zoomBy(double factor) {
        // Only the scale changes here, so the picture's centre stays where it is on the page,
        // wherever the pointer may be.
        _scale = std::clamp(_scale * factor, st::zoomMin, st::zoomMax);
        // At the smallest scale the picture goes back to the middle. The exact comparison works
        // because clamp returns the limit itself.
        if (_scale == st::zoomMin) _offset = {};
        update();
    }

    QString _source;
    bool _ownFile;
    BubblePictures _pictures;
    double _scale = 1;
    // How far the picture's centre lies from the widget's centre, in widget pixels and not
    // multiplied by the scale.
    QPointF _offset;
    QPointF _drag;
};

}  // namespace

QString MediaPreviewScreen::titleOf(const MessageModel& m) {
    // A stored file name wins over the general word for the type.
    if (m.metadata && m.metadata->fileName) return *m.metadata->fileName;
    switch (m.type) {
        case MessageType::image:
            return QStringLiteral("Image");
        case MessageType::video:
            return QStringLiteral("Video");
        case MessageType::audio:
            return QStringLiteral("Audio");
        case MessageType::file:
            return QStringLiteral("File");
        case MessageType::contact:
            return QStringLiteral("Contact");
        case MessageType::call:
            return QStringLiteral("Call");
        case MessageType::text:
        case MessageType::system:
            return QStringLiteral("Media");
    }
    return QStringLiteral("Media");
}

QString MediaPreviewScreen::pictureOf(const MessageModel& m) {
    if (m.type != MessageType::image) return {};
    // Content comes before the local path, so the path is used only for an image whose content is
    // missing or empty.
    if (m.content && !m.content->isEmpty()) return *m.content;
    return m.localPath.value_or(QString());
}

bool MediaPreviewScreen::pictureIsOwnFile(const MessageModel& m) {
    // Must mirror pictureOf(): it is true for just those images where that method passes over the
    // content and returns the local path. Change the two together.
    return m.type == MessageType::image && m.content.value_or(QString()).isEmpty();
}

// The title is taken from _message because the parameter has been moved from by then, so _message
// has to be declared before _title.
MediaPreviewScreen::MediaPreviewScreen(MessageModel message, QWidget* parent)
    : QWidget(parent), _message(std::move(message)), _title(titleOf(_message)) {
    setObjectName(QStringLiteral("MediaPreviewScreen"));
    setProperty("messageId", _message.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);

    auto* bar = new QWidget;
    bar->setFixedHeight(st::previewBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(st::searchBarPadding);
    row->setSpacing(st::previewGap);
    _close = new CloseButton;
    _close->setOnTap([this] {
        if (Navigator* navigator = Navigator::of(this)) navigator->pop();
    });
    _close->setObjectName(QStringLiteral("previewClose"));
    _close->setAccessibleName(QStringLiteral("Close"));
    row->addWidget(_close);
    auto* title = new PreviewText(_title, st::previewTitleSize, 1);
    title->setObjectName(QStringLiteral("previewTitle"));
    row->addWidget(title, 1, Qt::AlignVCenter);
    column->addWidget(bar);

    const QString picture = pictureOf(_message);
    // The picture fills the rest of the page and ends the constructor; no detail lines are
    // collected, and bodyTexts() tells the two cases apart by _picture.
    if (!picture.isEmpty()) {
        _picture = new ZoomablePicture(picture, pictureIsOwnFile(_message));
        column->addWidget(_picture, 1);
        return;
    }
    _details = new QWidget;
    _details->setObjectName(QStringLiteral("previewDetails"));
    auto* body = new QVBoxLayout(_details);
    body->setSpacing(st::previewGap);
    body->addStretch(1);
    // Adds a line to the page and records it in _lines, so that bodyTexts() matches what is shown.
    // Text added without it would be missing there.
    const auto line = [&](const QString& text, double size, double opacity) {
        body->addWidget(new PreviewText(text, size, opacity));
        _lines << text;
    };
    // An image gets here only with neither content nor a local path.
    if (_message.type == MessageType::image) {
        body->addWidget(new PreviewIcon(st::imageIcon), 0, Qt::AlignHCenter);
        line(QStringLiteral("No image URL"), st::previewTextSize, 1);
    } else if (_message.type == MessageType::video) {
        body->addWidget(new PreviewIcon(st::videoCollectionIcon), 0, Qt::AlignHCenter);
        line(QStringLiteral("Video preview not implemented"), st::previewTextSize, 1);
        if (_message.content && !_message.content->isEmpty())
            line(QStringLiteral("URL: ") + *_message.content, st::previewSmallSize,
                 st::previewDimOpacity);
    } else {
        // Audio and files land here, as does any other type that is neither image nor video.
        body->addWidget(new PreviewIcon(st::fileIcon), 0, Qt::AlignHCenter);
        const MessageMetadata* meta = _message.metadata ? &*_message.metadata : nullptr;
        line(meta && meta->fileName ? *meta->fileName : QStringLiteral("File"), st::previewTextSize,
             1);
        if (meta && meta->fileSize)
            line(message_format::formatFileSize(*meta->fileSize), st::previewTextSize,
                 st::previewDimOpacity);
    }
    body->addStretch(1);
    column->addWidget(_details, 1);
}

QStringList MediaPreviewScreen::bodyTexts() const {
    QStringList texts;
    if (_picture) {
        // The cast holds because the constructor stores nothing but a ZoomablePicture in _picture.
        // While the picture loads or shows, the list stays empty.
        if (static_cast<ZoomablePicture*>(_picture)->failed())
            texts << QStringLiteral("Failed to load image");
        return texts;
    }
    return _lines;
}

void MediaPreviewScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(st::previewBackground));
}

}  // namespace vornex
