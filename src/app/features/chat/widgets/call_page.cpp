/*
 * Draws the page that call screens build on: a dark sheet that slides up from the bottom, with a
 * kind chip, a pulsing avatar, a name, a status line and a row for controls. The sheet sits in no
 * layout; the slide animation and resizeEvent both go through place(), which derives its position
 * from _offset. The pulse animation drives only the avatar's scale, which costs a repaint and not
 * a relayout. The first showEvent starts both animations, unless settle() or stop() came before
 * it.
 */
#include "features/chat/widgets/call_page.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/chat/chat_style.h"
#include "features/chat/widgets/call_format.h"

namespace vornex {

namespace st = chat_style;

namespace {

ZuvaTextStyleOf styleOf(double size, int weight, quint32 colour) {
    return [size, weight, colour](const QWidget* w) {
        return zuvaText(w).title.withSize(size).withWeight(weight).withColor(Argb(colour));
    };
}

// The page's card: black at 87 % over what lies beneath.
class CallSheet final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Argb(st::callPageFill).color());
    }
};

// The call kind: its icon and "Voice Call" or "Video Call" on a tinted pill.
class KindChip final : public QWidget {
public:
    explicit KindChip(CallType type) : _type(type) {}

    // Adds up the same parts that paintEvent lays out from left to right: padding, icon, gap,
    // text, padding. The sum is rounded up so that a fractional text width does not cost the text
    // its last pixel. Change both together.
    QSize sizeHint() const override {
        const QSizeF text = measureText(call_format::kindText(_type), style());
        return {int(std::ceil(2 * st::callChipPadX + st::callChipIconSize + st::callChipGap +
                              text.width())),
                int(st::callChipHeight)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor colour = Argb(call_format::kindColour(_type)).color();
        QColor fill = colour;
        fill.setAlphaF(st::callChipFillOpacity);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        const QRectF box(rect());
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        const QRectF icon(st::callChipPadX, 0, st::callChipIconSize, box.height());
        paintZuvaIcon(p, icon, call_format::kindIcon(_type), st::callChipIconSize, colour);
        const qreal left = icon.right() + st::callChipGap;
        drawText(p, QRectF(left, 0, box.width() - left - st::callChipPadX, box.height()),
                 call_format::kindText(_type), style().withColor(Argb(colour.rgba())),
                 Qt::AlignLeft | Qt::AlignVCenter, 1);
    }

private:
    ZuvaTextStyle style() const {
        return zuvaText(this)
            .label.withSize(st::callChipTextSize)
            .withWeight(st::callChipTextWeight)
            .withColor(Argb(call_format::kindColour(_type)));
    }

    CallType _type;
};

// Three small dots under the status line while connecting.
class Dots final : public QWidget {
public:
    QSize sizeHint() const override {
        return {int(3 * st::callDotSide + 2 * st::callDotGap), int(st::callDotSide)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Argb(st::callInkSoft).color());
        // The column gives this widget its full width, so the row of dots is centred here by hand.
        // With a width of 300 and a row of 36, the first dot starts at 132.
        const qreal left = (width() - sizeHint().width()) / 2.0;
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(left + i * (st::callDotSide + st::callDotGap), 0, st::callDotSide,
                                 st::callDotSide));
    }
};

}  // namespace

CallAvatar::CallAvatar(const UserModel& user, QWidget* parent)
    : QWidget(parent),
      _initials(user.initials()),
      _photoUrl(user.photoUrl.value_or(QString())),
      _halo(Argb(st::callInk).color()),
      _pictures(this) {
    setObjectName(QStringLiteral("callAvatar"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CallAvatar::setHalo(QColor colour) {
    _halo = colour;
    update();
}

void CallAvatar::setScale(qreal scale) {
    _scale = scale;
    update();
}

// Independent of the current scale, so the pulse never moves the widgets around the avatar.
QSize CallAvatar::sizeHint() const {
    // Room for the largest pulse.
    const int side =
        int(std::ceil((st::callAvatarSide + 2 * st::callHaloWidth) * st::callPulseMax));
    return {side, side};
}

void CallAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin moves to the centre before scaling, so everything below is laid out around (0, 0)
    // and grows evenly on all sides. Scaling first would scale the shift as well and push the
    // avatar off centre.
    p.translate(QRectF(rect()).center());
    p.scale(_scale, _scale);
    const qreal outer = st::callAvatarSide / 2 + st::callHaloWidth;
    QColor halo = _halo;
    halo.setAlphaF(st::callHaloOpacity);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(), outer, outer);
    // The photo is asked for at the unscaled disc size, so the pulse does not request a new size
    // on every frame.
    const QRectF disc(-st::callAvatarSide / 2, -st::callAvatarSide / 2, st::callAvatarSide,
                      st::callAvatarSide);
    // The initials stay while the photo loads and when it fails.
    const BubblePictures::Picture photo =
        _photoUrl.isEmpty() ? BubblePictures::Picture{BubblePictures::Phase::failed}
                            : _pictures.picture(_photoUrl, disc.size().toSize());
    // Also drawn while a loaded photo is still fading in, so at an opacity of 0.4 the initials
    // show through beneath it.
    if (photo.phase != BubblePictures::Phase::loaded || photo.opacity < 1) {
        p.setBrush(Argb(st::callInitialsFill).color());
        p.drawEllipse(disc);
        drawText(p, disc, _initials,
                 zuvaText(this)
                     .title.withSize(st::callInitialsSize)
                     .withWeight(st::callInitialsWeight)
                     .withColor(Argb(st::callInk)),
                 Qt::AlignCenter, 1);
    }
    if (photo.phase == BubblePictures::Phase::loaded) {
        QPainterPath clip;
        clip.addEllipse(disc);
        p.setClipPath(clip);
        p.setOpacity(photo.opacity);
        p.drawImage(disc, photo.image);
    }
}

CallButton::CallButton(ZuvaIcon icon, quint32 colour, qreal side, const QString& name,
                       std::function<void()> onTap, QWidget* parent)
    : ZuvaInkWell(parent), _icon(icon), _colour(Argb(colour).color()), _side(side) {
    setAccessibleName(name);
    setToolTip(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(int(side), int(side));
    setOnTap(std::move(onTap));
}

QSize CallButton::sizeHint() const {
    return {int(_side), int(_side)};
}

void CallButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.setPen(Qt::NoPen);
    // Pressed wins over hovered. The factors are percentages applied to the HSV value: 230 becomes
    // 200 when pressed (divided by 1.15) and 253 when hovered (times 1.1).
    p.setBrush(isDown() ? _colour.darker(115) : isHovered() ? _colour.lighter(110) : _colour);
    p.drawEllipse(box);
    paintZuvaIcon(p, box, _icon, _side * st::callButtonIconShare, Argb(st::callInk).color());
    paintFocusRing(p, box, box.width() / 2, Argb(_colour.rgba()));
}

CallPage::CallPage(CallType type, const UserModel& user, QWidget* parent)
    : QWidget(parent), _sheet(new CallSheet), _statusColour(Argb(st::callInkSoft).color()) {
    // The sheet is a plain child, not in a layout of the page, so that place() can move it; a
    // layout would put it back on each resize.
    _sheet->setParent(this);
    auto* column = new QVBoxLayout(_sheet);
    column->setContentsMargins(st::callPagePadding);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    auto* chip = new KindChip(type);
    chip->setObjectName(QStringLiteral("callKindChip"));
    header->addWidget(chip);
    chip->setAccessibleName(call_format::kindText(type));
    _chip = chip;
    header->addStretch(1);
    _corner =
        new ZuvaText({}, styleOf(st::callCornerTextSize, st::callStatusWeight, st::callInkSoft));
    _corner->setObjectName(QStringLiteral("callCorner"));
    header->addWidget(_corner);
    column->addLayout(header);

    // This stretch and the equal one after the dots share the spare height, which keeps the avatar
    // block centred between header and controls.
    column->addStretch(1);
    _avatar = new CallAvatar(user);
    column->addWidget(_avatar, 0, Qt::AlignHCenter);
    column->addSpacing(st::callAvatarGap);
    _name =
        new ZuvaText(user.displayName, styleOf(st::callNameSize, st::callNameWeight, st::callInk));
    _name->setObjectName(QStringLiteral("callName"));
    _name->setAlignment(Qt::AlignHCenter);
    _name->setMaxLines(1);
    column->addWidget(_name);
    column->addSpacing(st::callNameGap);
    // Unlike styleOf, this reads _statusColour on each call, so setStatusColour needs only to
    // store the colour and ask for a repaint.
    _status = new ZuvaText({}, [this](const QWidget* w) {
        return zuvaText(w)
            .title.withSize(st::callStatusSize)
            .withWeight(st::callStatusWeight)
            .withColor(Argb(_statusColour.rgba()));
    });
    _status->setObjectName(QStringLiteral("callStatus"));
    _status->setAlignment(Qt::AlignHCenter);
    column->addWidget(_status);
    column->addSpacing(st::callDotsGap);
    _dots = new Dots;
    _dots->setObjectName(QStringLiteral("callDots"));
    _dots->setFixedHeight(int(st::callDotSide));
    column->addWidget(_dots);
    _dots->setVisible(false);
    column->addStretch(1);

    _controls = new QHBoxLayout;
    _controls->setSpacing(st::callButtonGap);
    // Two stretches with nothing between them: a control inserted at index 1 is centred, while one
    // merely appended lands at the right edge.
    _controls->addStretch(1);
    _controls->addStretch(1);
    column->addLayout(_controls);

    _slide = new QVariantAnimation(this);
    _slide->setDuration(int(st::callSlideDuration.count()));
    _slide->setStartValue(1.0);
    _slide->setEndValue(0.0);
    _slide->setEasingCurve(ZuvaCurves::easeOutBack());
    // The value runs from 1 to 0; where the easing curve passes its end, the offset turns briefly
    // negative and the sheet rises above its place.
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _offset = v.toDouble();
        place();
    });

    auto* pulse = new QSequentialAnimationGroup(this);
    // The second half starts at the scale where the first ends, and ends where the first starts,
    // so the endless loop has no jump.
    for (const auto& [from, to] : {std::pair{1.0, st::callPulseMax}, {st::callPulseMax, 1.0}}) {
        auto* half = new QVariantAnimation(pulse);
        half->setDuration(int(st::callPulseHalf.count()));
        half->setStartValue(from);
        half->setEndValue(to);
        half->setEasingCurve(ZuvaCurves::easeInOut());
        connect(half, &QVariantAnimation::valueChanged, _avatar,
                [this](const QVariant& v) { _avatar->setScale(v.toDouble()); });
        pulse->addAnimation(half);
    }
    pulse->setLoopCount(-1);
    _pulse = pulse;
}

CallPage::~CallPage() = default;

void CallPage::setStatusColour(QColor colour) {
    _statusColour = colour;
    _status->update();
}

// Stopping an animation leaves its last value in place, so offset and scale are set to their rest
// values after the stops.
void CallPage::settle() {
    _shown = true;  // a later show starts nothing
    _slide->stop();
    _pulse->stop();
    _offset = 0;
    _avatar->setScale(1);
    place();
}

// Unlike settle(), this leaves the sheet and the avatar as they are. _stopped is not cleared
// again, so a show after this starts nothing.
void CallPage::stop() {
    _stopped = true;
    _slide->stop();
    _pulse->stop();
}

void CallPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_shown || _stopped) return;
    _shown = true;
    _offset = 1;
    place();
    _slide->start();
    _pulse->start();
}

void CallPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// _offset is a share of the height, not pixels, so a resize in mid-slide keeps the proportion:
// 0.25 puts the sheet 200 px down in a page 800 high and 150 px down in one 600 high.
void CallPage::place() {
    _sheet->setGeometry(rect().translated(0, int(std::round(_offset * height()))));
}

}  // namespace vornex
