/*
 * Builds the pieces of a profile editor: a text action with a loader, a tappable avatar with an
 * upload cover, labelled inputs, info rows, and the cards for choosing a photo or confirming
 * something. State is pushed into the widgets from outside through calls such as setBusy, show and
 * setMessage. Cards work the other way: a tapped tile looks up its overlay host and closes the
 * card with a result, an int for a photo choice and a bool for a confirmation. Text styles are
 * functions of the widget, so the theme is looked up when they run.
 */
#include "features/profile/widgets/profile_edit_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/profile/profile_style.h"

namespace vornex::profile_edit {

namespace st = profile_style;

namespace {

// The colour is kept as a pointer to a token member and read from the widget's theme at each call,
// so a style made in a constructor isn't tied to the theme of that moment. The arguments are
// captured by copy because the returned function outlives this call.
ZuvaTextStyleOf sans(double size, int weight, ZuvaColor color = &ZuvaTokens::ink,
                     std::optional<double> spacing = {}) {
    return [=](const QWidget* w) {
        return zuvaSansText(zuvaText(w), size, weight, zuva(w).*color, spacing);
    };
}

// A closing choice of an overlay card.
void closeWith(QWidget* from, const QVariant& result) {
    if (OverlayHost* host = OverlayHost::of(from)) host->close(from, result);
}

// The cover and the badge, drawn over the avatar.
class AvatarOverlay final : public QWidget {
public:
    explicit AvatarOverlay(AvatarBlock* block) : QWidget(block), _block(block) {
        // The overlay lies over the whole avatar; without this it would take the taps meant for
        // the block.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ZuvaTokens& t = zuva(this);
        const QRectF disc(0, 0, st::avatarSize, st::avatarSize);
        // The cover goes first so that the badge painted after it stays undimmed during an upload.
        if (_block->isUploading()) {
            QColor cover = t.paper.color();
            cover.setAlphaF(st::uploadCoverOpacity);
            p.setPen(Qt::NoPen);
            p.setBrush(cover);
            p.drawEllipse(disc);
        }
        const qreal side = st::cameraBadgeSize;
        // The badge sits in the lower right corner of the disc's square: with a size of 96 and a
        // side of 28 it spans 68 to 96 both ways.
        const QRectF badge(disc.right() - side, disc.bottom() - side, side, side);
        p.setPen(QPen(t.paper.color(), st::cameraBadgeBorder));
        p.setBrush(t.voltage.color());
        const qreal inset = st::cameraBadgeBorder / 2.0;
        p.drawEllipse(badge.adjusted(inset, inset, -inset, -inset));
        paintZuvaIcon(p, badge, ZuvaIcons::camera, st::cameraIconSize, t.voltageInk.color());
    }

private:
    AvatarBlock* _block;
};

}  // namespace

// Text action.

TextAction::TextAction(const QString& label, std::function<void()> onTap, QWidget* parent)
    : ZuvaInkWell(parent), _label(label), _loader(new ZuvaDroneLoader(st::actionLoaderSize, this)) {
    setOnTap(std::move(onTap));
    setAccessibleName(label);
    _loader->hide();
}

// Shows the loader in place of the label, which paintEvent skips while _busy is set. The tap
// handler and the enabled state are not touched here; they stay with the caller.
void TextAction::setBusy(bool busy) {
    if (busy == _busy) return;
    _busy = busy;
    _loader->setVisible(busy);
    update();
}

// Measures the label even while busy, so the action keeps its size when the loader takes its
// place.
QSize TextAction::sizeHint() const {
    const QSizeF text = measureText(_label, sans(st::actionSize, st::actionWeight)(this));
    const QMargins& p = st::actionPadding;
    return {int(std::ceil(text.width())) + 1 + p.left() + p.right(),
            int(std::ceil(text.height())) + p.top() + p.bottom()};
}

bool TextAction::event(QEvent* event) {
    if (event->type() == themeChangeEvent() || event->type() == QEvent::Polish) updateGeometry();
    // The loader isn't in a layout and has to be centred by hand. QRect::center() rounds down: a
    // width of 100 gives 49, and a loader of 20 starts at 39.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        const QSize side(st::actionLoaderSize, st::actionLoaderSize);
        _loader->setGeometry(
            QRect(rect().center() - QPoint(side.width() / 2, side.height() / 2), side));
    }
    return ZuvaInkWell::event(event);
}

void TextAction::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintInk(painter, rect(), st::actionRadius);
    if (_busy) return;
    const ZuvaTokens& t = zuva(this);
    ZuvaTextStyle style = sans(st::actionSize, st::actionWeight, &ZuvaTokens::inkMute)(this);
    if (isEnabled())
        style.color = zuva_contrast::textInk(t.voltage, zuva_contrast::hardestGround(t));
    drawText(painter, QRectF(rect()).marginsRemoved(st::actionPadding), _label, style,
             Qt::AlignCenter);
}

// Avatar block.

AvatarBlock::AvatarBlock(std::function<void()> onTap, QWidget* parent)
    : ZuvaInkWell(parent),
      _onTap(std::move(onTap)),
      _overlay(new AvatarOverlay(this)),
      _loader(new ZuvaDroneLoader(st::uploadLoaderSize, this)) {
    // _onTap is kept beside the base's handler because show() takes that one away during an upload
    // and puts it back later.
    setObjectName(QStringLiteral("profileAvatarBlock"));
    setAccessibleName(QStringLiteral("Change photo"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _loader->hide();
}

// Replaces the avatar widget when a value differs and does nothing otherwise. _shown lets the
// first call through even if its values equal what the members already hold, such as empty texts
// and no upload.
void AvatarBlock::show(const QString& initials, const QString& photoUrl, bool uploading) {
    const bool same =
        _shown && initials == _initials && photoUrl == _photoUrl && uploading == _uploading;
    if (same) return;
    _shown = true;
    _initials = initials;
    _photoUrl = photoUrl;
    _uploading = uploading;
    // The avatar takes its picture and dot when made.
    delete _avatar;
    _avatar = new ZuvaAvatar(initials, photoUrl, st::avatarSize, !uploading, this);
    _avatar->setObjectName(QStringLiteral("profileAvatar"));
    _avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A new child lands on top of its siblings, so it is sent to the bottom, under the overlay and
    // the loader. It also needs its own show(), as a child added to a visible parent stays hidden.
    _avatar->lower();
    _avatar->show();
    _overlay->update();
    _loader->setVisible(uploading);
    // An empty handler keeps a second tap from running _onTap while the upload goes on.
    setOnTap(uploading ? std::function<void()>() : _onTap);
    place();
    update();
}

QSize AvatarBlock::sizeHint() const {
    const QSize avatar = _avatar ? _avatar->sizeHint() : QSize(st::avatarSize, st::avatarSize);
    return avatar.expandedTo({st::avatarSize, st::avatarSize});
}

void AvatarBlock::resizeEvent(QResizeEvent* event) {
    ZuvaInkWell::resizeEvent(event);
    place();
}

// Children are placed by hand from the top left corner, whatever the block's size. The loader is
// centred on the disc: (96 - 32) / 2 = 32. show() calls this too, since a freshly made avatar has
// not been placed yet.
void AvatarBlock::place() {
    if (_avatar) _avatar->setGeometry(QRect(QPoint(0, 0), _avatar->sizeHint()));
    _overlay->setGeometry(0, 0, st::avatarSize, st::avatarSize);
    const int offset = (st::avatarSize - st::uploadLoaderSize) / 2;
    _loader->setGeometry(offset, offset, st::uploadLoaderSize, st::uploadLoaderSize);
}

void AvatarBlock::paintEvent(QPaintEvent*) {
    // The avatar, the cover and the badge are children.
}

// Labelled field.

LabeledField::LabeledField(const QString& label, ZuvaIcon icon, TextEditingController* controller,
                           const QString& hint, ZuvaKeyboardType keyboard, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    auto* title = new ZuvaText(
        label, sans(st::labelSize, st::labelWeight, &ZuvaTokens::inkSoft, st::labelSpacing));
    title->setObjectName(QStringLiteral("fieldLabel"));
    column->addWidget(title);
    column->addSpacing(st::labelGap);
    _input = new ZuvaInput(
        controller, {.hint = hint,
                     .leadingIcon = new ZuvaIconView(icon, st::fieldIconSize, &ZuvaTokens::inkMute),
                     .keyboardType = keyboard,
                     .density = ZuvaInputDensity::compact});
    column->addWidget(_input);
    _message = new ZuvaText({}, sans(st::errorSize, 500, &ZuvaTokens::magma));
    _message->setObjectName(QStringLiteral("fieldMessage"));
    // The gap is a margin of the message itself, so it disappears together with the hidden message
    // instead of leaving a hole under the input.
    _message->setContentsMargins(0, st::errorGap, 0, 0);
    _message->hide();
    column->addWidget(_message);
}

// None hides the line; an empty string still counts as a message and leaves the line visible.
void LabeledField::setMessage(const std::optional<QString>& message) {
    _message->setText(message.value_or(QString()));
    _message->setVisible(message.has_value());
}

// Info tile.

InfoTile::InfoTile(const QString& label, ZuvaColor valueColor, bool dot, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(st::infoTilePadding);
    row->setSpacing(0);
    auto* title = new ZuvaText(label, sans(st::infoLabelSize, 400, &ZuvaTokens::inkMute));
    title->setObjectName(QStringLiteral("infoLabel"));
    // Stretch 1 gives the label the spare width, pushing the dot and the value to the right edge.
    row->addWidget(title, 1);
    if (dot) {
        auto* mark = new QWidget;
        mark->setFixedSize(st::statusDotSize, st::statusDotSize);
        mark->setObjectName(QStringLiteral("infoDot"));
        // Paints a plain QWidget through an event filter, so no widget subclass is needed.
        // Returning true for Paint keeps the widget's own handler out; other events pass. The
        // filter is made a child of the mark it watches, so it is deleted with it.
        struct Dot : QObject {
            ZuvaColor colour;
            explicit Dot(ZuvaColor c, QObject* parent) : QObject(parent), colour(c) {}
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() != QEvent::Paint) return false;
                auto* w = static_cast<QWidget*>(watched);
                QPainter p(w);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush((zuva(w).*colour).color());
                p.drawEllipse(QRectF(w->rect()));
                return true;
            }
        };
        mark->installEventFilter(new Dot(valueColor, mark));
        row->addWidget(mark, 0, Qt::AlignVCenter);
        row->addSpacing(st::statusDotGap);
    }
    _value = new ZuvaText({}, sans(st::infoValueSize, st::infoValueWeight, valueColor));
    _value->setObjectName(QStringLiteral("infoValue"));
    row->addWidget(_value);
}

// Sheet tile.

SheetTile::SheetTile(ZuvaIcon icon, const QString& label, ZuvaColor color, QWidget* parent)
    : ZuvaInkWell(parent), _icon(icon), _label(label), _color(color) {
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Without an icon neither its size nor its gap is counted. The label's width is rounded up with
// one pixel to spare: 60.3 becomes 62.
QSize SheetTile::sizeHint() const {
    const QSizeF text = measureText(_label, sans(st::sheetTileSize, st::sheetTileWeight)(this));
    const QMargins& p = st::sheetTilePadding;
    const int icon = _icon.isNull() ? 0 : st::sheetIconSize;
    const int height = std::max<int>(std::ceil(text.height()), icon);
    return {p.left() + (icon ? icon + st::sheetIconGap : 0) + int(std::ceil(text.width())) + 1 +
                p.right(),
            p.top() + height + p.bottom()};
}

// The label gets an ink adapted to the card; paintEvent gives the icon the raw token colour.
Argb SheetTile::labelInk(const ZuvaTokens& t, ZuvaColor color) {
    return zuva_contrast::cardInk(t, t.*color);
}

bool SheetTile::event(QEvent* event) {
    // Measured again once polished under its window's theme, and on every change.
    if (event->type() == themeChangeEvent() || event->type() == QEvent::Polish) updateGeometry();
    return ZuvaInkWell::event(event);
}

void SheetTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintInk(p, rect(), st::sheetTileRadius);
    const QRectF inner = QRectF(rect()).marginsRemoved(st::sheetTilePadding);
    const QColor colour = (zuva(this).*_color).color();
    const QRectF icon(inner.left(), inner.center().y() - st::sheetIconSize / 2.0, st::sheetIconSize,
                      st::sheetIconSize);
    paintZuvaIcon(p, icon, _icon, st::sheetIconSize, colour);
    const qreal lead = _icon.isNull() ? 0 : st::sheetIconSize + st::sheetIconGap;
    ZuvaTextStyle style = sans(st::sheetTileSize, st::sheetTileWeight)(this);
    style.color = labelInk(zuva(this), _color);
    QRectF text = inner.adjusted(lead, 0, 0, 0);
    // One line, never cut short: the label is the whole of a short tile.
    text.setWidth(std::max(text.width(), std::ceil(measureText(_label, style).width()) + 1));
    drawText(p, text, _label, style, Qt::AlignLeft | Qt::AlignVCenter, 1);
}

// Photo sheet and logout dialog.

QWidget* photoSheet(bool canRemove, const QString& publicWebUrl) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(st::sheetPadding);
    column->setSpacing(0);
    struct Tile {
        ZuvaIcon icon;
        const char* label;
        const char* name;
        ZuvaColor colour;
        PhotoAction action;
    };
    QList<Tile> tiles{
        {ZuvaIcons::camera, "Take photo", "photoSheetCamera", &ZuvaTokens::ink,
         PhotoAction::camera},
        {ZuvaIcons::picture, "Choose from gallery", "photoSheetGallery", &ZuvaTokens::ink,
         PhotoAction::gallery},
    };
    if (canRemove)
        tiles.append({ZuvaIcons::remove, "Remove photo", "photoSheetRemove", &ZuvaTokens::magma,
                      PhotoAction::remove});
    for (const Tile& t : tiles) {
        auto* tile = new SheetTile(t.icon, QString::fromUtf8(t.label), t.colour);
        tile->setObjectName(QString::fromLatin1(t.name));
        // The action is copied into the handler, because t refers to a list that is gone by the
        // time of a tap.
        tile->setOnTap([tile, action = t.action] { closeWith(tile, int(action)); });
        column->addWidget(tile);
    }
    // Just the host part of the URL is shown; a string without a scheme parses to an empty host,
    // and the note then ends after "to".
    auto* note = new ZuvaText(QStringLiteral("Pic uploads to ") + QUrl(publicWebUrl).host(),
                              sans(st::sheetNoteSize, 400, &ZuvaTokens::inkMute));
    note->setObjectName(QStringLiteral("photoSheetNote"));
    note->setContentsMargins(st::sheetNotePadding);
    column->addWidget(note);
    column->addStretch(1);
    auto* card = new ZuvaSheetCard(body);
    card->setObjectName(QStringLiteral("profilePhotoSheet"));
    return card;
}

// The name is a prefix for the object names: "logout" gives "logoutTitle" and "logoutConfirm".
// Cancel closes with false, confirm with true. The card is returned without a parent, for the
// caller to place in an overlay.
QWidget* confirmDialog(const QString& name, const QString& titleText, const QString& bodyText,
                       const QString& cancelLabel, const QString& confirmLabel) {
    auto* content = new QWidget;
    content->setMinimumWidth(st::dialogMinWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(st::dialogGap);
    auto* title = new ZuvaText(titleText, sans(st::dialogTitleSize, st::dialogTitleWeight));
    title->setObjectName(name + QStringLiteral("Title"));
    auto* text = new ZuvaText(bodyText, [](const QWidget* w) {
        return zuvaSansText(zuvaText(w), st::dialogTextSize, 400,
                            zuva_contrast::cardInk(zuva(w), zuva(w).inkSoft));
    });
    text->setObjectName(name + QStringLiteral("Text"));
    column->addWidget(title);
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(st::dialogButtonGap);
    buttons->addStretch(1);
    auto* cancel = new SheetTile({}, cancelLabel, &ZuvaTokens::inkSoft);
    cancel->setObjectName(name + QStringLiteral("Cancel"));
    cancel->setOnTap([cancel] { closeWith(cancel, false); });
    // A SheetTile expands by default; fixed here, the two buttons keep to the width of their
    // labels and the stretch before them pushes them right.
    cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* confirm = new SheetTile({}, confirmLabel, &ZuvaTokens::magma);
    confirm->setObjectName(name + QStringLiteral("Confirm"));
    confirm->setOnTap([confirm] { closeWith(confirm, true); });
    confirm->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    auto* card = new ZuvaDialogCard(content);
    card->setObjectName(name + QStringLiteral("Dialog"));
    return card;
}

// The result is confirmDialog's: true for "Logout", false for "Cancel". The signing out itself is
// left to the caller.
QWidget* logoutDialog() {
    return confirmDialog(QStringLiteral("logout"), QStringLiteral("Logout"),
                         QStringLiteral("Sign out of this device?"), QStringLiteral("Cancel"),
                         QStringLiteral("Logout"));
}

}  // namespace vornex::profile_edit
