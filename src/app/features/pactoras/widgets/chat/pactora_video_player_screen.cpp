/*
 * Plays one video on a black page and lets the user pause it or go back. The constructor checks
 * the address, creates the player and starts _initialize, which ends by setting either
 * _isInitialized or _errorText. Those two members drive everything else: paintEvent picks error,
 * loader or video from them, and the button, the mouse and the Space key are live only when
 * showsButton allows it, apart from the back button, which works in every state. The player exists
 * only for an accepted address, so its pointer may be null.
 */
#include "features/pactoras/widgets/chat/pactora_video_player_screen.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "core/navigation/navigator.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "features/pactoras/pactoras_style.h"
#include "platform/images/image_cache.h"

namespace vornex {
namespace {

constexpr double barHeight = 56;
constexpr double loaderSide = 56;
constexpr double buttonSide = 56;
constexpr double buttonMargin = 16;
constexpr double errorMargin = 24;

// Web addresses, or one of the Storage's own files: a message's address is
// outside data, and nothing else is handed to the decoder.
bool playable(const QUrl& url) {
    // Decides by scheme. An http or https address also needs a host, and a file address passes
    // only when ImageCache recognises it as a stored file. Anything else, such as ftp, is refused.
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("file") && platform::ImageCache::storedFile(url).has_value();
}

}  // namespace

PactoraVideoPlayerScreen::PactoraVideoPlayerScreen(QString videoUrl,
                                                   platform::VideoPlayers* players, QWidget* parent)
    : QWidget(parent), _videoUrl(std::move(videoUrl)) {
    setObjectName(QStringLiteral("PactoraVideoPlayerScreen"));
    setProperty("videoUrl", _videoUrl);
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt not to clear the background first, so paintEvent has to cover the whole rect
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QUrl url(_videoUrl);
    // A refused address leaves _controller null and starts neither the ticker nor _initialize. The
    // page then shows its error from the first paint.
    if (!playable(url)) {
        _errorText = QStringLiteral("Not a playable address");
        return;
    }
    _controller = (players ? *players : platform::VideoPlayers::system()).create(url);
    // The callback holds a guarded pointer, which turns null when the page is destroyed, so a late
    // change does not touch a dead widget.
    QPointer<PactoraVideoPlayerScreen> self(this);
    _controller->setOnChange([self] {
        if (self) self->update();
    });
    // Repaints about 60 times a second to move the loader. It stops itself at the first tick after
    // the video is ready or has failed; from then on repaints come from the player's change
    // callback and the page's own updates.
    auto* ticker = new QTimer(this);
    ticker->setInterval(16);
    connect(ticker, &QTimer::timeout, this, [this, ticker] {
        if (_isInitialized || _errorText) return ticker->stop();
        update();
    });
    ticker->start();
    (void)_initialize();
}

PactoraVideoPlayerScreen::~PactoraVideoPlayerScreen() {
    // Detaches the callback before the members are destroyed. The check is for pages whose address
    // was refused.
    if (_controller) _controller->setOnChange({});
}

// A QCoro task starts running at once and goes on after its Task object is dropped, which is why
// the constructor can discard it. It may therefore resume after the page has closed.
QCoro::Task<> PactoraVideoPlayerScreen::_initialize() {
    QPointer<PactoraVideoPlayerScreen> self(this);
    // The outcome is first noted in locals, which live in the coroutine's frame. Members are
    // touched only after the check that the page still exists.
    QString failure;
    bool failed = false;
    try {
        co_await _controller->initialize();
    } catch (const std::exception& e) {
        // A separate flag, because an exception's text may be empty and would then look like
        // success.
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    // The page may have closed meanwhile: its player is gone with it.
    if (!self || !_controller) co_return;
    if (failed) {
        // Kept for errorText(); the page itself paints a fixed wording instead.
        _errorText = failure;
    } else {
        _isInitialized = true;
        _controller->play();
    }
    update();
}

// Asking showsButton first also protects the pointer: _isInitialized is set only after the player
// has been used, so a shown button means there is one.
bool PactoraVideoPlayerScreen::showsPause() const {
    return showsButton() && _controller->isPlaying();
}

void PactoraVideoPlayerScreen::togglePlayback() {
    if (!showsButton()) return;
    if (_controller->isPlaying())
        _controller->pause();
    else
        _controller->play();
    update();
}

// A square of 56 - 16 = 40 with 8 free on each side within the bar's height. It serves both
// painting and hit testing.
QRectF PactoraVideoPlayerScreen::backButtonRect() const {
    return {8, 8, barHeight - 16, barHeight - 16};
}

// Follows the bottom right corner. On a page of 400 by 800 it starts at x = 400 - 16 - 56 = 328
// and y = 728.
QRectF PactoraVideoPlayerScreen::buttonRect() const {
    return {width() - buttonMargin - buttonSide, height() - buttonMargin - buttonSide, buttonSide,
            buttonSide};
}

QRectF PactoraVideoPlayerScreen::_body() const {
    return QRectF(0, barHeight, width(), std::max(0.0, height() - barHeight));
}

void PactoraVideoPlayerScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::black);
    paintZuvaIcon(painter, backButtonRect(), ZuvaIcons::arrowLeft, 24, Qt::white);
    const QRectF body = _body();
    if (_errorText) {
        QFont font = painter.font();
        font.setPixelSize(pactoras_style::playerErrorTextSize);
        painter.setFont(font);
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.7));
        painter.drawText(body.adjusted(errorMargin, errorMargin, -errorMargin, -errorMargin),
                         Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Unable to play video"));
        return;
    }
    if (!_isInitialized) {
        // The loader's phase comes from the wall clock, so no animation state is stored: 400 ms
        // into a 1600 ms round gives 0.25.
        const double phase = double(QDateTime::currentMSecsSinceEpoch() % 1600) / 1600.0;
        paintDroneLoader(painter, body.center() - QPointF(loaderSide / 2, loaderSide / 2),
                         loaderSide, phase, Argb(0x33FFFFFF), Argb(0xFFFFFFFF), Argb(0xB3FFFFFF));
        return;
    }
    const QImage frame = _controller->currentFrame();
    QSizeF size = _controller->videoSize();
    // Falls back to the frame's own size when the player reports none. If both are empty the body
    // stays black.
    if (size.isEmpty()) size = frame.size();
    if (!size.isEmpty()) {
        // Fits the video inside the body without distorting it. A 1920 by 1080 video in a body of
        // 400 by 744 becomes 400 by 225, centred with black above and below.
        size.scale(body.size(), Qt::KeepAspectRatio);
        const QRectF target(body.center() - QPointF(size.width() / 2, size.height() / 2), size);
        if (!frame.isNull()) painter.drawImage(target, frame);
    }
    const QRectF button = buttonRect();
    painter.setPen(Qt::NoPen);
    // QColor ignores the alpha of a plain RGB number and makes it opaque, so this is solid white.
    painter.setBrush(QColor(0xFFFFFF));
    painter.drawEllipse(button);
    paintZuvaIcon(painter, button, showsPause() ? ZuvaIcons::pause : ZuvaIcons::play, 26,
                  Qt::black);
}

void PactoraVideoPlayerScreen::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const QPointF at = event->position();
    if (backButtonRect().contains(at)) {
        // The page may stand outside a navigator, in which case the click does nothing.
        if (Navigator* navigator = Navigator::of(this)) navigator->requestBack();
        return;
    }
    if (showsButton() && buttonRect().contains(at)) togglePlayback();
}

void PactoraVideoPlayerScreen::keyPressEvent(QKeyEvent* event) {
    // Space is taken only while there is a button to press. Otherwise it goes to QWidget with the
    // other keys, so a parent can still handle it.
    if (event->key() == Qt::Key_Space && showsButton()) {
        togglePlayback();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vornex
