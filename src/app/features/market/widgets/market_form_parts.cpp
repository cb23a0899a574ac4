/*
 * Supplies the building blocks the market's step forms are put together from: factory functions
 * that configure the kit's fields, and tappable boxes drawn like a panel. The factories pass their
 * widget through formNamed, except the phone input, which gets no object name here. FormPanelBox
 * owns the tap, focus and painting, while the picker tile and the review block build a content
 * widget in their constructors and hand it over once through setContent. Later changes go through
 * setValue and setLines, which touch just the texts.
 */
#include "features/market/widgets/market_form_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_decoration.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_panel.h"
#include "core/widgets/zuva/zuva_text.h"

namespace vornex {
namespace {

constexpr QMargins pickerPadding{14, 12, 12, 12};
constexpr double chevronSize = 16;
constexpr int reviewInset = 16;
constexpr int reviewLineGap = 4;
constexpr int reviewChevronGap = 12;
constexpr int maxPhotos = 10;
constexpr int photoQuality = 85;
constexpr int photoMaxSide = 1920;
constexpr double phoneIconSize = 16;

}  // namespace

ZuvaFormField* namedFormField(const char* name, const QString& label, QWidget* child,
                              ZuvaFormFieldOptions options) {
    return formNamed(new ZuvaFormField(label, child, std::move(options)), name);
}

ZuvaImageGridField* formPhotoGrid(const char* name,
                                  std::function<void(const QList<ZuvaImageRef>&)> onChanged) {
    return formNamed(
        new ZuvaImageGridField(
            {},
            [onChanged = std::move(onChanged)](const QList<ZuvaImageRef>& refs) {
                // Calling an empty std::function throws, so a form may pass none and changes are
                // then dropped.
                if (onChanged) onChanged(refs);
            },
            {.maxCount = maxPhotos, .imageQuality = photoQuality, .maxSide = photoMaxSide}),
        name);
}

ZuvaDropdownField* conditionDropdown(const char* name,
                                     std::function<void(const QString&)> onChosen) {
    // Each pair holds the untranslated value first and the translated label second, so "Like New"
    // is reported whatever the language shows. The empty QVariant starts the field with nothing
    // chosen.
    return formNamed(
        new ZuvaDropdownField({{QStringLiteral("New"), QObject::tr("New")},
                               {QStringLiteral("Like New"), QObject::tr("Like new")},
                               {QStringLiteral("Used"), QObject::tr("Used")},
                               {QStringLiteral("Pre-Order"), QObject::tr("Pre-order")}},
                              QVariant(), QObject::tr("Select condition"),
                              [onChosen = std::move(onChosen)](const QVariant& value) {
                                  if (onChosen) onChosen(value.toString());
                              }),
        name);
}

ZuvaInput* whatsappInput(TextEditingController* controller) {
    return new ZuvaInput(controller, {.hint = QStringLiteral("+91 …"),
                                      .leadingIcon = new ZuvaIconView(
                                          ZuvaIcons::phone, phoneIconSize, &ZuvaTokens::inkMute),
                                      .keyboardType = ZuvaKeyboardType::phone,
                                      .density = ZuvaInputDensity::comfortable});
}

FormPanelBox::FormPanelBox(const QMargins& padding, std::function<void()> onTap) {
    setOnTap(std::move(onTap));
    // Strong focus lets both Tab and a click reach the box; keyboard taps depend on it having
    // focus.
    setFocusPolicy(Qt::StrongFocus);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(padding);
}

void FormPanelBox::setContent(QWidget* content) {
    // Lets clicks on the content and its children fall through to the box, which handles the tap;
    // otherwise a child could take the press itself.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Adds without removing earlier content, so a second call would stack another widget below the
    // first.
    _layout->addWidget(content);
}

void FormPanelBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts a one-pixel outline on whole pixels: a box 100 wide is
    // stroked from 0.5 to 99.5, and nothing is clipped at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const ZuvaDecoration look = ZuvaPanel::inactiveLook(zuva(this));
    look.paintBox(painter, box, ZuvaPanel::radius);
    // Painted after the fill, which would hide it, and before the border, which stays crisp on
    // top.
    paintInk(painter, box, ZuvaPanel::radius);
    look.paintBorder(painter, box, ZuvaPanel::radius);
    paintFocusRing(painter, box, ZuvaPanel::radius, look.fill);
}

// The text starts empty: the placeholder appears once setValue has been called, so a form with
// nothing chosen must still call it with an empty string.
FormPickerTile::FormPickerTile(const QString& placeholder, std::function<void()> onTap)
    : FormPanelBox(pickerPadding, std::move(onTap)), _placeholder(placeholder) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    _text = new ZuvaText(QString(), &ZuvaTextStyles::body);
    _text->setObjectName(QStringLiteral("pickerValue"));
    row->addWidget(_text, 1);
    row->addWidget(new ZuvaIconView(ZuvaIcons::chevron, chevronSize, &ZuvaTokens::inkMute));
    setContent(content);
}

void FormPickerTile::setValue(const QString& value) {
    _text->setText(value.isEmpty() ? _placeholder : value);
    // Null removes the muted override, so a value chosen after the placeholder goes back to the
    // text's own colour.
    _text->setColor(value.isEmpty() ? std::optional<ZuvaColor>(&ZuvaTokens::inkMute)
                                    : std::nullopt);
}

QString FormPickerTile::shownText() const {
    // Gives the placeholder when no value is set, so it can't tell a form whether something was
    // chosen.
    return _text->text();
}

FormReviewBlock::FormReviewBlock(const QString& title, std::function<void()> onTap, QWidget* figure,
                                 int figureGap)
    : FormPanelBox(QMargins(reviewInset, reviewInset, reviewInset, reviewInset), std::move(onTap)) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(reviewChevronGap);
    auto* text = new QWidget;
    // Kept as a member because setLines appends to this column later; the lines thus land below
    // the title and the figure.
    _column = new QVBoxLayout(text);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(reviewLineGap);
    _column->addWidget(formNamed(new ZuvaEyebrow(title), "reviewTitle"));
    // Without a figure its gap is left out too, whatever figureGap says.
    if (figure) {
        _column->addWidget(figure);
        _column->addSpacing(figureGap);
    }
    row->addWidget(text, 1);
    row->addWidget(new ZuvaIconView(ZuvaIcons::chevron, chevronSize, &ZuvaTokens::inkMute), 0,
                   Qt::AlignVCenter);
    setContent(content);
}

void FormReviewBlock::setLines(const QStringList& lines) {
    // Forms pass their lines on with each new state, so equal lines return early and the widgets
    // are not rebuilt for nothing.
    if (lines == _lineTexts) return;
    // Deleting a widget also takes it out of its layout. The list is cleared straight after, as
    // its pointers are dangling by then.
    qDeleteAll(_lines);
    _lines.clear();
    for (const QString& line : lines) {
        auto* view = formNamed(new ZuvaText(line, &ZuvaTextStyles::body), "reviewLine");
        _column->addWidget(view);
        _lines << view;
    }
    _lineTexts = lines;
}

}  // namespace vornex
