/*
 * Lets one language be picked from a searchable list and hands the pick back to an awaiting
 * coroutine. The sheet makes a row per locale up front; typing changes the controller, which
 * filters the locales and hides the rows that don't match. Arrow keys from a row or from the
 * search field meet in one method that moves the focus. A tapped row closes the overlay with its
 * locale as an int, and the coroutine checks that number before turning it back into a locale.
 */
#include "features/profile/widgets/language_picker_sheet.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/profile/profile_style.h"
#include "l10n/app_localizations.h"
#include "platform/haptics/haptics.h"

namespace vornex {
namespace {

namespace st = profile_style;

ZuvaTextStyle nameStyle(const QWidget* w, bool current) {
    const ZuvaTokens& t = zuva(w);
    return zuvaSansText(zuvaText(w), st::languageNativeSize,
                        current ? st::languageCurrentWeight : st::languageNativeWeight,
                        LanguageRow::nameInk(t, current));
}

ZuvaTextStyle englishStyle(const QWidget* w) {
    return zuvaSansText(zuvaText(w), st::languageEnglishSize, 400, zuva(w).inkMute);
}

// Returns the widget it names, so the heading can be named inside the constructor's initialiser
// list, before the body looks it up by that name.
QWidget* named(QWidget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

// Both names are derived here: the accessible one from lines(), which needs _locale and
// _systemDefault already set, the object name from what follows the first dot of toString, so
// "A.b" would give "b".
LanguageRow::LanguageRow(AppLocale locale, bool current, const QString& systemDefault,
                         QWidget* parent)
    : ZuvaInkWell(parent), _locale(locale), _current(current), _systemDefault(systemDefault) {
    setObjectName(QStringLiteral("languageRow_") + toString(locale).section(u'.', 1));
    setAccessibleName(lines().join(QStringLiteral(", ")));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The accent is adapted against the ground the text sits on, the panel colour laid over the paper;
// other rows use the plain ink.
Argb LanguageRow::nameInk(const ZuvaTokens& t, bool current) {
    return current ? zuva_contrast::textInk(t.voltage, zuva_contrast::over(t.panel, t.paper))
                   : t.ink;
}

QStringList LanguageRow::lines() const {
    if (_locale == AppLocale::system) return {_systemDefault};
    return {nativeName(_locale), englishName(_locale)};
}

// The width covers just the padding and the check, as the Expanding policy lets the layout widen
// the row. The heights are added as fractions and rounded up once: 20.4 + 2 + 15.3 = 37.7 gives
// 38, so the second line keeps its full height.
QSize LanguageRow::sizeHint() const {
    const QMargins& p = st::languageRowPadding;
    qreal height = measureText(lines().front(), nameStyle(this, _current)).height();
    if (_locale != AppLocale::system)
        height += st::languageLineGap + measureText(lines().back(), englishStyle(this)).height();
    return {p.left() + p.right() + st::languageCheckSize,
            p.top() + int(std::ceil(height)) + p.bottom()};
}

bool LanguageRow::event(QEvent* event) {
    // Text sizes depend on the theme, so the layout is told to ask for sizeHint again once the row
    // is polished or the theme changes.
    if (event->type() == themeChangeEvent() || event->type() == QEvent::Polish) updateGeometry();
    return ZuvaInkWell::event(event);
}

void LanguageRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    paintInk(p, rect(), 0);
    const QRectF inner = QRectF(rect()).marginsRemoved(st::languageRowPadding);
    QRectF texts = inner;
    if (_current) {
        texts.setRight(inner.right() - st::languageCheckSize - st::languageCheckGap);
        paintZuvaIcon(p,
                      QRectF(inner.right() - st::languageCheckSize, inner.top(),
                             st::languageCheckSize, inner.height()),
                      ZuvaIcons::check, st::languageCheckSize, t.voltage.color());
    }
    const QStringList shown = lines();
    const ZuvaTextStyle name = nameStyle(this, _current);
    const qreal nameHeight = measureText(shown.front(), name).height();
    drawText(p, QRectF(texts.left(), texts.top(), texts.width(), nameHeight), shown.front(), name,
             Qt::AlignLeft | Qt::AlignTop, 1);
    if (shown.size() > 1) {
        const qreal top = texts.top() + nameHeight + st::languageLineGap;
        drawText(p, QRectF(texts.left(), top, texts.width(), texts.bottom() - top), shown.back(),
                 englishStyle(this), Qt::AlignLeft | Qt::AlignTop, 1);
    }
    // Drawn last, on the bottom pixel of the row itself, so it lies over the ink and needs no
    // widget of its own.
    ZuvaHairline::paint(p, QRectF(0, height() - 1, width(), 1), t);
}

void LanguageRow::keyPressEvent(QKeyEvent* event) {
    // Accepting the key keeps it from travelling on to the parents; without a handler, or with a
    // modifier held, the base class decides.
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) &&
        event->modifiers() == Qt::NoModifier && _onArrow) {
        _onArrow(event->key());
        event->accept();
        return;
    }
    ZuvaInkWell::keyPressEvent(event);
}

LanguagePickerSheet::LanguagePickerSheet(AppLocale current, const AppLocalizations& texts,
                                         QWidget* parent)
    : ZuvaSheetCard(new QWidget, named(new QWidget, "languagePickerHeading"), parent),
      _controller(new TextEditingController(QString(), this)) {
    setObjectName(QStringLiteral("languagePickerSheet"));

    QWidget* head = findChild<QWidget*>(QStringLiteral("languagePickerHeading"));
    auto* headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(st::pickerHeadingPadding);
    headColumn->setSpacing(0);
    auto* title = new ZuvaText(texts.languagePickerTitle(), [](const QWidget* w) {
        return zuvaSansText(zuvaText(w), st::pickerTitleSize, st::pickerTitleWeight, zuva(w).ink);
    });
    title->setObjectName(QStringLiteral("languagePickerTitle"));
    headColumn->addWidget(title);
    headColumn->addSpacing(st::pickerTitleBelow);
    _search = new ZuvaSearchField(_controller, texts.languagePickerSearchHint());
    _search->setObjectName(QStringLiteral("languageSearch"));
    // A name to find, not words to complete or correct.
    _search->editor()->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    headColumn->addWidget(_search);
    auto* hairline = new ZuvaHairline(this);
    hairline->setObjectName(QStringLiteral("languagePickerHairline"));
    // Index 2 makes the hairline the third item of the card's own layout; the cast holds only
    // while that layout is a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, hairline);

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins({});
    column->setSpacing(0);
    for (AppLocale locale : appLocaleValues) {
        auto* row = new LanguageRow(locale, locale == current, texts.languagePickerSystemDefault());
        // The host is looked up at the tap, not here, where the sheet is still being built and may
        // not be in an overlay yet.
        row->setOnTap([row] {
            platform::Haptics::instance().selectionClick();
            if (OverlayHost* host = OverlayHost::of(row))
                host->close(row, static_cast<int>(row->locale()));
        });
        row->setOnArrow([this](int key) { _moveFocus(key); });
        column->addWidget(row);
        _rows << row;
    }
    // Keeps the rows together at the top when a query leaves few of them.
    column->addStretch(1);

    connect(_controller, &TextEditingController::changed, this,
            [this] { _applyQuery(_controller->text()); });
}

// Matches by substring, so "  EN " becomes "en" and would find the name "French" as well as
// "English". An empty or blank query keeps the whole list. The codes are compared as they are,
// without lower-casing.
std::vector<AppLocale> LanguagePickerSheet::_filtered(const QString& query) {
    const QString q = query.trimmed().toLower();
    std::vector<AppLocale> matches;
    for (AppLocale locale : appLocaleValues) {
        if (q.isEmpty() || locale == AppLocale::system ||
            englishName(locale).toLower().contains(q) || nativeName(locale).toLower().contains(q) ||
            languageCode(locale).contains(q))
            matches.push_back(locale);
    }
    return matches;
}

QList<LanguageRow*> LanguagePickerSheet::shownRows() const {
    QList<LanguageRow*> shown;
    for (LanguageRow* row : _rows)
        if (!row->isHidden()) shown << row;
    return shown;
}

// Rows are hidden, not rebuilt, so their handlers and their order in _rows stay as the constructor
// made them.
void LanguagePickerSheet::_applyQuery(const QString& query) {
    const std::vector<AppLocale> matches = _filtered(query);
    for (LanguageRow* row : _rows)
        row->setVisible(std::find(matches.begin(), matches.end(), row->locale()) != matches.end());
}

void LanguagePickerSheet::keyPressEvent(QKeyEvent* event) {
    // The search field's arrows come here; the rows' come through their handler.
    if ((event->key() != Qt::Key_Down && event->key() != Qt::Key_Up) ||
        event->modifiers() != Qt::NoModifier) {
        ZuvaSheetCard::keyPressEvent(event);
        return;
    }
    _moveFocus(event->key());
    event->accept();
}

void LanguagePickerSheet::_moveFocus(int key) {
    // From the search field Down enters the list; in the list the arrows move
    // from row to row, and Up from the first goes back to the search field.
    const QList<LanguageRow*> shown = shownRows();
    // Focus outside the rows casts to null, which indexOf doesn't find, so -1 stands for the
    // search field.
    const auto at = shown.indexOf(qobject_cast<LanguageRow*>(focusWidget()));
    QWidget* next = nullptr;
    if (at < 0)
        next = key == Qt::Key_Down && !shown.isEmpty() ? shown.front() : nullptr;
    else if (key == Qt::Key_Down)
        next = at + 1 < shown.size() ? shown[at + 1] : nullptr;
    else
        next = at > 0 ? static_cast<QWidget*>(shown[at - 1]) : _search->editor();
    // No target means the focus stays: with three rows shown, Down on index 2 finds 3 < 3 false
    // and next remains null.
    if (next) next->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<std::optional<AppLocale>> showLanguagePickerSheet(QWidget* context, AppLocale current) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return std::nullopt;
    auto* sheet = new LanguagePickerSheet(current, AppLocalizations::of(context));
    const SheetOptions options{
        .scrollControlled = true,
        .heights = SheetHeights{st::pickerInitial, st::pickerMin, st::pickerMax}};
    // Suspends until the sheet closes. Neither context nor host is read by this function
    // afterwards.
    const QVariant choice = co_await host->showModalBottomSheet(sheet, options);
    bool ok = false;
    const int index = choice.toInt(&ok);
    // Anything but a number in range ends as none. The number serves as a position, so
    // appLocaleValues must list the locales in the order of their enum values: 2 gives the third
    // entry.
    if (!choice.isValid() || !ok || index < 0 || index >= int(appLocaleValues.size()))
        co_return std::nullopt;
    co_return appLocaleValues[index];
}

}  // namespace vornex
