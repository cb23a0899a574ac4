/*
 * Builds the chat's composer row and the sheet of attachment kinds it opens. Text lives in a
 * shared controller: its changes swap the microphone for the send button, and sending trims it,
 * hands it to the message callback and clears the field. The attach button opens the sheet, which
 * closes with the index of the tapped tile, and that index picks the coroutine that asks for a
 * picture, video, file or position and passes the result to the media callback. Those coroutines
 * can outlive the composer, so they hold a guarded pointer to it and their own copy of the
 * callback.
 */
#include "features/chat/widgets/message_input.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QtMath>

#include "core/navigation/overlay_host.h"
#include "core/providers/device_services_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/zuva_style.h"
#include "core/theme/zuva_text_styles.h"
#include "core/utils/app_exception.h"
#include "core/utils/keyboard_utils.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/chat/chat_style.h"
#include "platform/files/document_picker.h"
#include "platform/haptics/haptics.h"
#include "platform/location/location.h"
#include "platform/state/provider_container.h"

namespace vornex {
namespace cs = chat_style;

namespace {

// A round button filled with a diagonal gradient and a white icon.
class RoundButton : public ZuvaInkWell {
public:
    RoundButton(ZuvaIcon icon, bool secondary, std::function<void()> onTap, const QString& name)
        : _icon(icon), _secondary(secondary) {
        setFixedSize(cs::roundButtonSide, cs::roundButtonSide);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(name);
        setOnTap(std::move(onTap));
    }

    // The share of the full diameter that paintEvent draws, for the circle and the icon alike. The
    // widget keeps its fixed size whatever this returns, so an animated scale does not move the
    // row's layout.
    virtual qreal scale() const { return 1; }

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& scheme = appTheme(this).colorScheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = width() * scale();
        // Centres the scaled circle in the widget: at a width of 48 and a scale of 0.5 the side is
        // 24 and the offset 12.
        const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
        QLinearGradient fill(circle.topLeft(), circle.bottomRight());
        fill.setColorAt(0, _secondary ? scheme.secondary.color() : scheme.primary.color());
        fill.setColorAt(
            1, _secondary ? scheme.secondaryContainer.color() : scheme.primaryContainer.color());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(circle);
        // The order matters: the ink lies over the gradient, and the icon is painted last so that
        // neither the ink nor the focus ring covers it.
        paintInk(painter, circle, side / 2);
        paintFocusRing(painter, circle, side / 2, scheme.primary);
        paintZuvaIcon(painter, circle, _icon, cs::roundIconSize * scale(),
                      QColor::fromRgba(cs::onGradient));
    }

private:
    ZuvaIcon _icon;
    bool _secondary;
};

// Shrinks while pressed, with a light haptic tap; records nothing.
class MicrophoneButton final : public RoundButton {
public:
    MicrophoneButton()
        : RoundButton(
              cs::microphoneIcon, false, [] {}, QStringLiteral("Voice message")),
          _scale(new ZuvaTween(this, cs::micPressDuration, 1.0, ZuvaCurves::easeInOut())) {}

    // Exposed so that MessageInput::microphoneScale can hand out the animation.
    ZuvaTween& tween() const { return *_scale; }
    qreal scale() const override { return _scale->value(); }

protected:
    // The base class handles the press first. The haptic tap belongs to the press alone, while the
    // tween runs both ways: towards the pressed scale, then back to 1.0 on release.
    void downChanged(bool down) override {
        RoundButton::downChanged(down);
        if (down) platform::Haptics::instance().lightImpact();
        _scale->animateTo(down ? cs::micPressedScale : 1.0);
    }

private:
    ZuvaTween* _scale;
};

// The flat counterpart of RoundButton: a translucent circle of the primary colour under an icon in
// the same colour at its own opacity.
class AttachButton final : public ZuvaInkWell {
public:
    explicit AttachButton(std::function<void()> onTap) {
        setFixedSize(cs::attachSide, cs::attachSide);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Attach"));
        setOnTap(std::move(onTap));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ColorScheme& scheme = appTheme(this).colorScheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = rect();
        const Argb fill = scheme.primary.withOpacity(cs::attachFillOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill.color());
        painter.drawEllipse(circle);
        paintInk(painter, circle, circle.width() / 2);
        paintFocusRing(painter, circle, circle.width() / 2, fill);
        paintZuvaIcon(painter, circle, cs::addIcon, cs::attachIconSize, scheme.primary.color());
    }
};

// The kit's input drawn as the composer's rounded, borderless fill.
class ComposerField final : public ZuvaInput {
public:
    // The submitted text is ignored because MessageInput::sendMessage reads the controller itself,
    // so the keyboard and the send button take the same path. The field starts at one line and may
    // grow to fieldMaxLines.
    ComposerField(TextEditingController* controller, std::function<void()> onSubmit)
        : ZuvaInput(controller, {.hint = QStringLiteral("Type a message..."),
                                 .onSubmitted = [onSubmit](const QString&) { onSubmit(); },
                                 .keyboardType = ZuvaKeyboardType::multiline,
                                 .maxLines = cs::fieldMaxLines,
                                 .minLines = 1,
                                 .shape = ZuvaInputShape::pill}) {}

protected:
    // Replaces the kit's own painting of the box, so no border or focus ring is drawn here. The
    // fill is translucent, black in the dark theme and white in the light one, and lets the
    // composer's surface show through.
    void paintEvent(QPaintEvent*) override {
        const bool dark = appTheme(this).isDark();
        const QColor fill = dark ? QColor(0, 0, 0, qRound(255 * cs::fieldFillDark))
                                 : QColor(255, 255, 255, qRound(255 * cs::fieldFillLight));
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        const QRectF box = boxRect();
        // Half the height is the largest radius that fits: a box 40 high is capped at 20 and has
        // fully round ends, while a taller, multi-line one stops at fieldRadius.
        const qreal radius = std::min<qreal>(cs::fieldRadius, box.height() / 2);
        painter.drawRoundedRect(box, radius, radius);
    }
};

// A 60-px gradient square with its label under it.
class AttachmentTile final : public ZuvaInkWell {
public:
    AttachmentTile(const AttachmentKind& kind, std::function<void()> onTap) : _kind(kind) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(kind.label);
        setOnTap(std::move(onTap));
    }

    // A label wider than the square widens the tile instead of being clipped. Fractions are
    // rounded up, so the text is not short of a pixel.
    QSize sizeHint() const override {
        const QFontMetricsF metrics(labelFont());
        return QSize(qCeil(std::max<qreal>(cs::tileSide, metrics.horizontalAdvance(_kind.label))),
                     qCeil(cs::tileSide + cs::tileLabelGap + metrics.height()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The square sits at the top and is centred across, since the tile can be wider than the
        // square when its label is long or the grid stretches it.
        const QRectF square((width() - cs::tileSide) / 2, 0, cs::tileSide, cs::tileSide);
        const QColor colour = QColor::fromRgba(_kind.colour);
        // The soft shadow: a few widening translucent rounds under the square.
        for (int i = 3; i >= 1; --i) {
            // The widest round is drawn first and is the faintest. With i = 3, 2, 1 the alpha is
            // divided by 4, 3 and 2, and a blur of 12 grows the square by 6, 4 and 2 on each side.
            // The rounds overlap, so the shade is deepest near the square.
            QColor shade = QColor::fromRgba(cs::tileShadow);
            shade.setAlphaF(shade.alphaF() / (i + 1));
            const qreal grow = cs::tileShadowBlur * i / 6;
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            painter.drawRoundedRect(
                square.translated(0, cs::tileShadowOffset).adjusted(-grow, -grow, grow, grow),
                cs::tileRadius + grow, cs::tileRadius + grow);
        }
        QLinearGradient fill(square.topLeft(), square.bottomRight());
        QColor end = colour;
        // Both ends share one hue; only the opacity changes along the diagonal.
        end.setAlphaF(cs::tileGradientEnd);
        fill.setColorAt(0, colour);
        fill.setColorAt(1, end);
        painter.setBrush(fill);
        painter.drawRoundedRect(square, cs::tileRadius, cs::tileRadius);
        paintInk(painter, square, cs::tileRadius);
        if (hasFocus()) {
            // The painter still holds the gradient brush, which would fill the ring's rectangle
            // and cover the ink.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(appTheme(this).colorScheme.onSurface.color(), cs::tileFocusRing));
            painter.drawRoundedRect(square.adjusted(-3, -3, 3, 3), cs::tileRadius + 3,
                                    cs::tileRadius + 3);
        }
        paintZuvaIcon(painter, square, _kind.icon, cs::tileIconSize,
                      QColor::fromRgba(cs::onGradient));
        painter.setFont(labelFont());
        painter.setPen(appTheme(this).colorScheme.onSurface.color());
        painter.drawText(QRectF(0, square.bottom() + cs::tileLabelGap, width(),
                                height() - square.bottom() - cs::tileLabelGap),
                         Qt::AlignHCenter | Qt::AlignTop, _kind.label);
    }

private:
    // Shared by sizeHint and paintEvent, so the label is measured in the font it is drawn with.
    QFont labelFont() const {
        return zuvaText(this)
            .body.withSize(cs::tileLabelSize)
            .withWeight(cs::tileLabelWeight)
            .font();
    }

    AttachmentKind _kind;
};

}  // namespace

// The image picker is one instance for the whole process, while the other two services come from
// the container. The pointers are checked for null where they are used, and a missing service is
// reported like a failed pick.
MessageInputServices MessageInputServices::of(ProviderContainer& container) {
    return {&PlatformImagePicker::instance(), container.read(documentPickerProvider),
            container.read(locationProvider)};
}

// --- ChatAttachmentSheet ----------------------------------------------------

const std::array<AttachmentKind, 6>& ChatAttachmentSheet::kinds() {
    // The order is a contract: a tile's position here is the number the sheet closes with, and the
    // switch in MessageInput::showAttachmentOptions reads it. Moving or inserting an entry means
    // changing that switch too. The list is built once, on the first call.
    static const std::array<AttachmentKind, 6> list{{
        {QStringLiteral("Camera"), cs::cameraTile, cs::cameraIcon},
        {QStringLiteral("Gallery"), cs::galleryTile, cs::galleryIcon},
        {QStringLiteral("Video"), cs::videoTile, cs::videoIcon},
        {QStringLiteral("Document"), cs::documentTile, cs::fileIcon},
        {QStringLiteral("Location"), cs::locationTile, cs::locationIcon},
        {QStringLiteral("Contact"), cs::contactTile, cs::personIcon},
    }};
    return list;
}

ChatAttachmentSheet::ChatAttachmentSheet(QWidget* parent) : QWidget(parent) {
    // Needed for the rounded top corners, where paintEvent leaves the pixels outside the panel's
    // path untouched.
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    // The top margin leaves room for the drag handle, which is painted by paintEvent and is not a
    // widget in the layout.
    column->setContentsMargins(cs::sheetPadX, cs::sheetPadTop + cs::handleHeight + cs::handleGap,
                               cs::sheetPadX, cs::sheetPadBottom);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(cs::tileGap);
    grid->setVerticalSpacing(cs::tileGap);
    for (int i = 0; i < static_cast<int>(kinds().size()); ++i) {
        // The index is captured by value, as the loop has moved on by the time of a tap. The host
        // is looked up at the tap too: the composer creates the sheet without a parent, so during
        // construction it is not yet inside an overlay.
        auto* tile = new AttachmentTile(kinds()[i], [this, i] {
            if (OverlayHost* host = OverlayHost::of(this)) host->close(this, i);
        });
        _tiles << tile;
        // Fills the grid row by row: with three columns, tile 4 lands in row 1, column 1.
        grid->addWidget(tile, i / cs::tileColumns, i % cs::tileColumns);
    }
    column->addLayout(grid);
}

void ChatAttachmentSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = rect();
    QPainterPath path;
    // The rounded rectangle reaches sheetRadius below the widget, so its lower corners fall
    // outside the clip and the panel meets the bottom edge square. Only the top corners look
    // round.
    path.addRoundedRect(panel.adjusted(0, 0, 0, cs::sheetRadius), cs::sheetRadius, cs::sheetRadius);
    painter.setClipRect(panel);
    painter.fillPath(path, appTheme(this).colorScheme.surface.color());
    // Starts at sheetPadTop, inside the space that the constructor's top margin keeps free above
    // the tiles.
    const QRectF handle((width() - cs::handleWidth) / 2, cs::sheetPadTop, cs::handleWidth,
                        cs::handleHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(cs::handleColour));
    painter.drawRoundedRect(handle, cs::handleHeight / 2, cs::handleHeight / 2);
}

// --- MessageInput -----------------------------------------------------------

MessageInput::MessageInput(TextEditingController* controller, Send onSendMessage, Send onSendMedia,
                           MessageInputServices services, QWidget* parent)
    : QFrame(parent),
      _controller(controller),
      _onSendMessage(std::move(onSendMessage)),
      _onSendMedia(std::move(onSendMedia)),
      _services(services),
      _attach(new AttachButton([this] { showAttachmentOptions(); })),
      _input(new ComposerField(controller, [this] { sendMessage(); })),
      _send(new RoundButton(
          cs::sendIcon, true, [this] { sendMessage(); }, QStringLiteral("Send"))),
      _microphone(new MicrophoneButton) {
    _locating = new ZuvaDroneLoader(int(cs::attachSide));
    // The row takes all the width it is offered, but its height is that of its size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // The hairline on top sits inside the top padding.
    row->setContentsMargins(cs::composerPadX, cs::composerPadTop + 1, cs::composerPadX,
                            cs::composerPadBottom);
    row->setSpacing(cs::composerGap);
    // Every item is aligned to the bottom, so the buttons stay beside the last line when the field
    // grows.
    row->addWidget(_attach, 0, Qt::AlignBottom);
    _locating->setObjectName(QStringLiteral("chatLocating"));
    _locating->hide();
    row->addWidget(_locating, 0, Qt::AlignBottom);
    // The one item with a stretch factor, so the field takes the width that the buttons leave.
    row->addWidget(_input, 1, Qt::AlignBottom);
    row->addWidget(_microphone, 0, Qt::AlignBottom);
    row->addWidget(_send, 0, Qt::AlignBottom);
    // The starting look is that of an empty field. It has to be set here because _onTextChanged
    // touches the buttons only when the state differs from _hasText.
    _send->hide();
    if (_controller)
        connect(_controller, &TextEditingController::changed, this, [this] { _onTextChanged(); });
    // The controller may already hold text when the composer is built, and no change signal would
    // announce it.
    _onTextChanged();
}

MessageInput::~MessageInput() = default;

ZuvaTween& MessageInput::microphoneScale() const {
    // The cast is valid because the constructor creates _microphone as a MicrophoneButton; the two
    // must change together.
    return static_cast<MicrophoneButton*>(_microphone)->tween();
}

void MessageInput::_onTextChanged() {
    // Blank text counts as none, by the same trimming as in sendMessage, so the send button does
    // not appear for a field holding just spaces.
    const bool hasText = _controller && !_controller->text().trimmed().isEmpty();
    // Most keystrokes change nothing here. Leaving early spares the row a show and hide for each
    // of them.
    if (hasText == _hasText) return;
    _hasText = hasText;
    _microphone->setVisible(!hasText);
    _send->setVisible(hasText);
}

void MessageInput::sendMessage() {
    if (!_controller) return;
    const QString text = _controller->text().trimmed();
    // Enter in the field comes here as well, without the send button being visible, so blank text
    // must be stopped here.
    if (text.isEmpty()) return;
    // The callback can run any code, including code that deletes the composer or the controller.
    // Both are therefore watched from the stack, and no member is read after the callback until
    // `self` has been checked.
    const QPointer<TextEditingController> controller = _controller;
    const QPointer<MessageInput> self = this;
    if (_onSendMessage) _onSendMessage(text, MessageType::text);
    // The controller is the chat screen's: it may outlive this composer.
    if (controller) controller->clear();
    // Brings the buttons in line with the cleared text. A repeated call does no harm, as it
    // returns early when nothing has changed.
    if (self) _onTextChanged();
}

// Runs from the attach button to the end of the chosen action. Without an overlay host there is
// nowhere to show the sheet, and it ends quietly.
QCoro::Task<> MessageInput::showAttachmentOptions() {
    KeyboardUtils::dismissKeyboard(this);
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    const QPointer<MessageInput> self = this;
    const QVariant chosen = co_await host->showModalBottomSheet(new ChatAttachmentSheet);
    // The composer may be gone once the sheet has closed, and `this` must not be used then. An
    // invalid answer means that the sheet closed without a tile being tapped.
    if (!self || !chosen.isValid()) co_return;
    // The numbers are positions in ChatAttachmentSheet::kinds(): 0 is "Camera" and 5 is "Contact".
    switch (chosen.toInt()) {
        case 0:
            co_await pickImage(platform::ImageSource::camera);
            break;
        case 1:
            co_await pickImage(platform::ImageSource::gallery);
            break;
        case 2:
            co_await pickVideo();
            break;
        case 3:
            co_await pickFile();
            break;
        case 4:
            co_await shareLocation();
            break;
        case 5:
            shareContact();
            break;
        default:
            break;
    }
}

QCoro::Task<> MessageInput::pickImage(platform::ImageSource source) {
    const QPointer<MessageInput> self = this;
    // Copied before the wait, so that a picture chosen after the composer is gone still reaches
    // the chat without reading a member of a deleted object.
    const Send send = _onSendMedia;
    // Carries the error out of the catch block, so that logging and the snack bar come after the
    // handler has ended.
    std::exception_ptr failure;
    try {
        // Thrown inside the try block, so a missing picker is logged and shown like any other
        // failure.
        if (!_services.images) throw platform::ImagePickerError("No image picker");
        const std::optional<QString> path = co_await _services.images->pickImage(source);
        // No path means that nothing was picked: the coroutine ends without a message or a snack
        // bar.
        if (path && send) send(*path, MessageType::image);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached only after a failure, since the try block returns otherwise. The log gets the
    // details, the user a fixed text, and only if the composer still exists.
    qDebug().noquote() << QStringLiteral("Image picker error: ") + describeFailure(failure);
    if (self) self->_snackBar(QStringLiteral("Failed to pick image"));
}

// Follows the steps of pickImage with the same picker service, and keeps its rules on the copied
// callback and the guarded pointer.
QCoro::Task<> MessageInput::pickVideo() {
    const QPointer<MessageInput> self = this;
    const Send send = _onSendMedia;
    std::exception_ptr failure;
    try {
        if (!_services.images) throw platform::ImagePickerError("No video picker");
        const std::optional<QString> path = co_await _services.images->pickVideo();
        if (path && send) send(*path, MessageType::video);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    qDebug().noquote() << QStringLiteral("Video picker error: ") + describeFailure(failure);
    if (self) self->_snackBar(QStringLiteral("Failed to pick video"));
}

QCoro::Task<> MessageInput::pickFile() {
    const QPointer<MessageInput> self = this;
    const Send send = _onSendMedia;
    std::exception_ptr failure;
    try {
        if (!_services.documents) throw std::runtime_error("No document picker");
        const std::optional<QString> path = co_await _services.documents->pickFile();
        // Unlike the picture and video paths, an empty file path is dropped here as well as a
        // missing one.
        if (path && !path->isEmpty() && send) send(*path, MessageType::file);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    qDebug().noquote() << QStringLiteral("File picker error: ") + describeFailure(failure);
    if (self) self->_snackBar(QStringLiteral("Failed to pick file"));
}

QCoro::Task<> MessageInput::shareLocation() {
    const QPointer<MessageInput> self = this;
    const Send send = _onSendMedia;
    // Taken out of the members up front, because the second request is made after a wait during
    // which the composer may have been deleted.
    platform::Location* location = _services.location;
    std::exception_ptr failure;
    // A position can take many seconds: the loader stands in for the attach
    // button until it comes or fails.
    _setLocating(true);
    // Restores the attach button on every way out: position sent, permission refused or error
    // thrown. The guard checks `self` because the composer may be gone by then.
    const auto done = qScopeGuard([self] {
        if (self) self->_setLocating(false);
    });
    try {
        if (!location) throw platform::LocationError("No location service");
        // A refused permission ends the action without a snack bar; only errors are reported.
        if (!co_await location->requestPermission()) co_return;
        const platform::GeoPosition position = co_await location->currentPosition();
        // The position travels as an ordinary text message, though through the media callback like
        // the other attachments.
        if (send) send(locationText(position.latitude, position.longitude), MessageType::text);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    qDebug().noquote() << QStringLiteral("Location sharing error: ") + describeFailure(failure);
    if (self) self->_snackBar(QStringLiteral("Failed to get location"));
}

// Exactly one of the two is shown, in the same place in the row. With the attach button hidden, it
// cannot be tapped for another attachment while a position is awaited.
void MessageInput::_setLocating(bool locating) {
    _locating->setVisible(locating);
    _attach->setVisible(!locating);
}

// The tile answers with a notice only; neither callback is called.
void MessageInput::shareContact() {
    _snackBar(QStringLiteral("Contact sharing temporarily unavailable"));
}

QString MessageInput::locationText(double latitude, double longitude) {
    return QStringLiteral("Location: ") + numbers::realText(latitude) + QStringLiteral(", ") +
           numbers::realText(longitude);
}

void MessageInput::_snackBar(const QString& message) {
    // Without an overlay host above the composer the message is dropped.
    if (OverlayHost* host = OverlayHost::of(this)) host->showSnackBar({.message = message});
}

void MessageInput::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = appTheme(this).colorScheme;
    QPainter painter(this);
    painter.fillRect(rect(), scheme.surface.color());
    // The hairline is painted over the surface in the topmost pixel row, for which the constructor
    // adds 1 to the top padding.
    painter.fillRect(QRect(0, 0, width(), 1), scheme.outlineVariant.color());
}

}  // namespace vornex
