/*
 * Shows a ranking list for one of two timeframes, chosen by tabs. Changing the timeframe replaces
 * the provider watch and refreshes at once; later provider changes come through the same refresh.
 * That refresh lets the state stack choose the page, copies the rows into the model and records
 * the state in _shown. The delegate then paints each row from the model, with a fixed card height
 * and columns measured inward from both edges.
 */
#include "features/academy/screens/leaderboard_screen.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/text_ink.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_tabs.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/academy/academy_style.h"
#include "features/academy/providers/academy_providers.h"
#include "platform/state/provider_container.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace st = academy_style;

namespace {

// These strings are the keys given to the leaderboard provider. The first must match the initial
// _timeframe in the header and tab 0, which is selected at the start.
const QString weekly = QStringLiteral("weekly");
const QString season = QStringLiteral("season");
constexpr ZuvaIcon trophyIcon{0xE89E};

ZuvaTextStyle rankStyle(const QWidget* w) {
    return zuvaMonoText(zuvaText(w), st::rankSize, st::rankWeight, st::amber);
}
ZuvaTextStyle callSignStyle(const QWidget* w) {
    return zuvaSansText(zuvaText(w), st::callSignSize, st::callSignWeight, zuva(w).ink);
}
// The ink is worked out from voltageDeep together with the theme's hardestGround and isn't used
// raw, so it follows the theme's tokens on each call.
ZuvaTextStyle pointsStyle(const QWidget* w) {
    const ZuvaTokens& t = zuva(w);
    return zuvaMonoText(zuvaText(w), st::pointsSize, st::pointsWeight,
                        zuva_contrast::textInk(t.voltageDeep, zuva_contrast::hardestGround(t)));
}
ZuvaTextStyle xpStyle(const QWidget* w) {
    return zuvaMonoText(zuvaText(w), st::xpSize, st::xpWeight, zuva(w).inkMute, st::xpSpacing);
}

}  // namespace

LeaderboardDelegate::LeaderboardDelegate(QListView* list, const LeaderboardModel* model)
    : QStyledItemDelegate(list), _list(list), _model(model) {}

QString LeaderboardDelegate::rankText(const LeaderboardEntry& entry) {
    return QLatin1Char('#') + QString::number(entry.rank);
}

// Sample strings stand in for the entry's text, so the height is the same for every row whatever
// its name or points. "Ag" covers a tall letter and a descender. Text 18.4 high counts as 19;
// beside a 32 px avatar the avatar wins, and the card is 32 plus the vertical padding.
int LeaderboardDelegate::cardHeight() const {
    const qreal text =
        std::max(measureText(QStringLiteral("Ag"), callSignStyle(_list), -1, 1).height(),
                 measureText(QStringLiteral("0"), pointsStyle(_list), -1, 1).height());
    return st::rowPadding.top() + std::max(st::leagueAvatar, int(std::ceil(text))) +
           st::rowPadding.bottom();
}

// From row 1 on, the height includes the gap above the card. paint takes the same gap off again,
// so both must use the same row test.
QSize LeaderboardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return {_list->viewport()->width(), cardHeight() + (index.row() > 0 ? st::rowGap : 0)};
}

// The set of failed photos belongs to the delegate and is mutable because painting is const. The
// callback repaints the whole viewport, since it doesn't know which rows use the picture.
QImage LeaderboardDelegate::photo(const QString& url, qreal dpr) const {
    return academyPicture(url, {st::leagueAvatar, st::leagueAvatar}, dpr, _list, _failedPhotos,
                          [list = _list] { list->viewport()->update(); });
}

void LeaderboardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // Rows are read straight from _model, so the index must belong to it and lie within its
    // current size.
    if (index.model() != _model || index.row() < 0 || index.row() >= int(_model->rows().size()))
        return;
    const LeaderboardEntry& entry = _model->rows()[size_t(index.row())];
    QPainter& p = *painter;
    const QRectF card = QRectF(option.rect).adjusted(0, index.row() > 0 ? st::rowGap : 0, 0, 0);
    paintAcademyCard(p, card, _list);
    const QRectF inner = card.marginsRemoved(st::rowPadding.toMarginsF());

    drawText(p, QRectF(inner.left(), inner.top(), st::rankColumn, inner.height()), rankText(entry),
             rankStyle(_list), Qt::AlignLeft | Qt::AlignVCenter, 1);
    // The avatar starts after a column of fixed width, so avatars and names line up whether the
    // rank has one digit or four. It is centred vertically: 32 px in an inner height of 40 leaves
    // 4 above and below.
    const QRectF avatar(inner.left() + st::rankColumn,
                        inner.top() + (inner.height() - st::leagueAvatar) / 2.0, st::leagueAvatar,
                        st::leagueAvatar);
    // A missing photo is passed on as an empty URL. The initial is handed over along with the
    // picture.
    ZuvaAvatar::paint(p, avatar, academyInitialOf(entry.callSign),
                      photo(entry.photoUrl.value_or(QString()), AppImagePainting::pixelRatio(p)), 1,
                      _list);

    // The right side is laid out from the edge inward, because the width of the points varies.
    // With the inner edge at 300, "XP" 20 wide, a gap of 4 and points 36 wide, "XP" starts at 280
    // and the points at 240. Each width is rounded up with a pixel to spare so that the text fits
    // its box.
    const QString xp = QStringLiteral("XP");
    const ZuvaTextStyle xpLook = xpStyle(_list);
    const qreal xpWidth = std::ceil(measureText(xp, xpLook, -1, 1).width()) + 1;
    const QString points = QString::number(entry.points);
    const ZuvaTextStyle pointsLook = pointsStyle(_list);
    const qreal pointsWidth = std::ceil(measureText(points, pointsLook, -1, 1).width()) + 1;
    const qreal xpLeft = inner.right() - xpWidth;
    const qreal pointsLeft = xpLeft - st::xpGap - pointsWidth;
    drawText(p, QRectF(xpLeft, inner.top(), xpWidth, inner.height()), xp, xpLook,
             Qt::AlignLeft | Qt::AlignVCenter, 1);
    drawText(p, QRectF(pointsLeft, inner.top(), pointsWidth, inner.height()), points, pointsLook,
             Qt::AlignLeft | Qt::AlignVCenter, 1);
    // The name gets what is left between the avatar and the points. Starting at 100, with points
    // at 240 and a gap of 12, it has 128 px. On a very narrow row the difference could fall below
    // zero, so it stops at 0.
    const qreal nameLeft = avatar.right() + st::avatarGap;
    drawText(p,
             QRectF(nameLeft, inner.top(),
                    std::max<qreal>(0, pointsLeft - st::pointsGap - nameLeft), inner.height()),
             entry.callSign, callSignStyle(_list), Qt::AlignLeft | Qt::AlignVCenter, 1);
}

LeaderboardScreen::LeaderboardScreen(ProviderContainer& container, QWidget* parent)
    : AcademyPage(QStringLiteral("Leaderboard"), new QWidget, parent), _container(container) {
    setObjectName(QStringLiteral("LeaderboardScreen"));
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins({});
    column->setSpacing(0);

    // The tab order is tied to the index test here and to the one in setTimeframe; a new or moved
    // tab needs both changed.
    _tabs = new ZuvaTabs({{QStringLiteral("Weekly"), {}}, {QStringLiteral("Season"), {}}}, 0,
                         [this](int index) { setTimeframe(index == 1 ? season : weekly); });
    _tabs->setObjectName(QStringLiteral("leaderboardTabs"));
    auto* tabsBox = new QWidget;
    auto* tabsRow = new QVBoxLayout(tabsBox);
    tabsRow->setContentsMargins(st::tabsPadding);
    tabsRow->addWidget(_tabs);
    column->addWidget(tabsBox);

    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("leaderboardEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(st::statePadding);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(new ZuvaIconView(trophyIcon, st::trophySize, &ZuvaTokens::inkSoft), 0,
                           Qt::AlignHCenter);
    emptyColumn->addSpacing(st::trophyGap);
    auto* emptyText = academyText(QStringLiteral("No rankings yet"),
                                  {st::stateTextSize, 400, &ZuvaTokens::inkMute});
    emptyText->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch(1);

    _list = new AcademyRowList;
    _list->setObjectName(QStringLiteral("leaderboardList"));
    _model = new LeaderboardModel(_list);
    _list->setModel(_model);
    _list->setItemDelegate(new LeaderboardDelegate(_list, _model));

    // The stack gets the empty page and the list here; _refresh later hands it the provider's
    // value to choose between its pages.
    _body = new AcademyStateStack(empty, _list);
    column->addWidget(_body, 1);

    // Has to come last: it refreshes at once, and that uses both _body and _model.
    _watch();
}

LeaderboardScreen::~LeaderboardScreen() = default;

// _timeframe is set before the tab is selected. If selecting it calls back into this method, the
// value already matches and the call ends at the first line. Any value but "season" selects tab 0.
void LeaderboardScreen::setTimeframe(const QString& timeframe) {
    if (timeframe == _timeframe) return;
    _timeframe = timeframe;
    _tabs->setSelectedIndex(timeframe == season ? 1 : 0);
    _watch();
}

void LeaderboardScreen::_watch() {
    // Only the chosen timeframe is watched: the entry left behind is dropped.
    delete _watching;
    // The new watch reports later changes. The direct refresh below shows what the provider holds
    // now, without waiting for one.
    _watching = new WidgetWatch(this, _container, [this] { _refresh(); });
    _watching->watch(academyLeaderboardProvider(_timeframe));
    _refresh();
}

// The retry callback reads _timeframe when it is pressed, so it reloads the timeframe chosen at
// that moment.
void LeaderboardScreen::_refresh() {
    const auto value = _container.read(academyLeaderboardProvider(_timeframe));
    const std::vector<LeaderboardEntry>* rows = _body->showList(
        value, [this] { _container.invalidate(academyLeaderboardProvider(_timeframe)); });
    // Without a list to show, the model is emptied, so rows of the previous timeframe don't linger
    // behind the loader or the error.
    _model->setRows(rows ? *rows : std::vector<LeaderboardEntry>());
    // A list with no entries counts as empty. A null list is an error if the value holds one, and
    // otherwise still loading.
    _shown = rows               ? (rows->empty() ? Shown::empty : Shown::rows)
             : value.hasError() ? Shown::error
                                : Shown::loading;
}

}  // namespace vornex
