/*
 * Builds a lesson's preview card and shows it as a modal bottom sheet, turning the way the sheet
 * closes into an optional result. show() finds the overlay host, hands it the card from build()
 * and suspends until the sheet is closed. The button in the card closes the sheet with true, and
 * show() reads the outcome from a QVariant. An empty description or difficulty, or a duration or
 * reward that is not above zero, leaves its part out, so the card's height depends on the lesson
 * as well as on the width.
 */
#include "features/academy/widgets/node_tap_sheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/academy/academy_style.h"
#include "features/academy/constants.h"
#include "features/academy/widgets/academy_parts.h"

namespace vornex {

namespace st = academy_style;

namespace {

constexpr ZuvaIcon playIcon{0xE3D0};
constexpr ZuvaIcon durationIcon{0xE19A};
constexpr ZuvaIcon rewardIcon{0xE6A2};
constexpr ZuvaIcon difficultyIcon{0xE62C};

// The category's icon on its accent, read from the theme when painting.
class CategoryCircle : public QWidget {
public:
    explicit CategoryCircle(QString categoryId) : _categoryId(std::move(categoryId)) {
        setFixedSize(st::sheetCircle, st::sheetCircle);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const Argb accent = AcademyConstants::accentForCategory(zuva(this), _categoryId);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal edge = st::sheetEdge;
        p.setPen(QPen(accent.color(), edge));
        p.setBrush(accent.withOpacity(st::headerFill).color());
        // A pen is centred on the outline it draws, so the circle is inset by half the edge to
        // keep the whole stroke inside the widget: an edge of 2 needs an inset of 1 on each side.
        p.drawEllipse(QRectF(rect()).adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2));
        paintZuvaIcon(p, rect(), AcademyConstants::iconForCategory(_categoryId), st::sheetIconSize,
                      accent.color());
    }

private:
    QString _categoryId;
};

// The sheet card, as tall as its wrapped texts at the width it is given.
class NodeSheetCard : public ZuvaSheetCard {
public:
    using ZuvaSheetCard::ZuvaSheetCard;

    bool hasHeightForWidth() const override { return true; }
    // Splits the preferred height into the frame around the body and the body itself, then
    // replaces the body's share with its height at the real width. With an outerMargin of 12, a
    // width of 400 leaves the body 400 - 2 * 13 = 374. The width is held to at least 1 for very
    // narrow cards.
    int heightForWidth(int width) const override {
        const int bodyWidth = std::max(1, width - 2 * (outerMargin + 1));
        const int frame = sizeHint().height() - body()->sizeHint().height();
        // The body's heightForWidth() is -1 when its layout has no height that depends on width;
        // the minimum hint then takes over, and it is the lower bound in the other cases too.
        return frame +
               std::max(body()->heightForWidth(bodyWidth), body()->minimumSizeHint().height());
    }
};

QWidget* chip(ZuvaIcon icon, const QString& text) {
    auto* chip = new QWidget;
    chip->setObjectName(QStringLiteral("sheetChip"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins({});
    row->setSpacing(st::sheetChipIconGap);
    row->addWidget(new ZuvaIconView(icon, st::sheetChipIconSize, &ZuvaTokens::inkSoft));
    auto* label =
        academyText(text, {st::sheetChipTextSize, st::sheetChipTextWeight, &ZuvaTokens::inkSoft});
    label->setObjectName(QStringLiteral("sheetChipText"));
    row->addWidget(label);
    return chip;
}

}  // namespace

// Completion is tested first, so a finished lesson reads REVIEW whatever its progress says.
QString NodeTapSheet::buttonLabel(const Lesson& lesson) {
    if (lesson.isCompleted) return QStringLiteral("REVIEW");
    if (lesson.progress > 0) return QStringLiteral("CONTINUE");
    return QStringLiteral("START");
}

ZuvaSheetCard* NodeTapSheet::build(const Lesson& lesson) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(st::sheetPadding);
    // The layout adds no spacing of its own. Each optional part brings its gap inside its own
    // condition, so a part left out leaves no empty band.
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(st::sheetHeadGap);
    head->addWidget(new CategoryCircle(lesson.categoryId));
    auto* title = academyText(lesson.title, {st::sheetTitleSize, st::sheetTitleWeight});
    title->setObjectName(QStringLiteral("sheetTitle"));
    // Stretch 1 gives the title all the width beside the fixed-size circle.
    head->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(head);

    if (!lesson.description.isEmpty()) {
        column->addSpacing(st::sheetTextGap);
        auto* description =
            academyText(lesson.description, {st::sheetDescriptionSize, 400, &ZuvaTokens::inkSoft});
        description->setObjectName(QStringLiteral("sheetDescription"));
        column->addWidget(description);
    }

    auto* chips = new QHBoxLayout;
    chips->setSpacing(st::sheetChipSpacing);
    // A duration of 12 reads "12 min"; zero or less gives no chip. The reward follows the same
    // rule.
    if (lesson.duration > 0)
        chips->addWidget(chip(durationIcon, QString::number(lesson.duration) + " min"));
    if (lesson.flightHoursReward > 0)
        chips->addWidget(
            chip(rewardIcon, "+" + QString::number(lesson.flightHoursReward) + " flight hours"));
    if (!lesson.difficulty.isEmpty()) chips->addWidget(chip(difficultyIcon, lesson.difficulty));
    // Counted before the stretch is added, since a stretch is a layout item too and would make an
    // empty row look filled.
    if (chips->count() > 0) {
        chips->addStretch(1);
        column->addSpacing(st::sheetTextGap);
        column->addLayout(chips);
    } else {
        // The row was never added to the column, so nothing owns it and it must be deleted here.
        delete chips;
    }

    column->addSpacing(st::sheetButtonGap);
    auto* button = new ZuvaButton(buttonLabel(lesson));
    button->setObjectName(QStringLiteral("sheetButton"));
    button->setLeadingIcon(playIcon);
    button->setFullWidth(true);
    button->setOnPressed([button] {
        // The host is looked up at the press, because the button has no place in a window yet
        // while the card is being built.
        if (OverlayHost* host = OverlayHost::of(button)) host->close(button, true);
    });
    // Enabled from the start, not faded in as a button that gained its handler.
    button->disabledTween().finish();
    column->addWidget(button);

    auto* card = new NodeSheetCard(body);
    card->setObjectName(QStringLiteral("nodeTapSheet"));
    card->setProperty("lessonId", lesson.id);
    return card;
}

// The lesson is taken by value so that the coroutine holds its own copy and does not depend on the
// caller's.
QCoro::Task<std::optional<bool>> NodeTapSheet::show(QWidget* context, Lesson lesson) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return std::nullopt;
    const QVariant result = co_await host->showModalBottomSheet(build(lesson));
    // The type is checked as well as the value, because QVariant::toBool() also converts numbers
    // and strings. Any other result counts as a dismissal.
    if (result.typeId() == QMetaType::Bool && result.toBool()) co_return true;
    co_return std::nullopt;
}

}  // namespace vornex
