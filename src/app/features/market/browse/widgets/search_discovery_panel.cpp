#include "features/market/browse/widgets/search_discovery_panel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/browse/providers/unified_search.h"
#include "features/market/market_style.h"
#include "features/market/widgets/search_style.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = search_style;

namespace {

void ignored(QCoro::Task<>&& task, const char* what) {
    FutureExtensions::logIgnored(std::move(task), QString::fromLatin1(what), LoggerService());
}

// Its children side by side, wrapping onto further rows.
class ChipWrap : public QWidget {
public:
    explicit ChipWrap(const char* name) {
        setObjectName(QString::fromLatin1(name));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    void setChips(const QList<QWidget*>& chips) {
        for (QWidget* old : _chips) old->deleteLater();
        for (QWidget* old : _chips) old->hide();
        _chips = chips;
        for (QWidget* chip : _chips) {
            chip->setParent(this);
            chip->show();
        }
        place(width());
        updateGeometry();
    }
    const QList<QWidget*>& chips() const { return _chips; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override { return {width(), heightForWidth(std::max(width(), 1))}; }
    QSize minimumSizeHint() const override { return {0, heightForWidth(std::max(width(), 1))}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(width()); }
    bool event(QEvent* event) override {
        // A chip measured again (its theme or font arrived).
        if (event->type() == QEvent::LayoutRequest) {
            place(width());
            updateGeometry();
        }
        return QWidget::event(event);
    }

private:
    // The height of the rows at that width; moves the chips when told.
    int place(int width, bool move = true) const {
        int x = 0, y = 0, rowHeight = 0;
        for (QWidget* chip : _chips) {
            const QSize size = chip->sizeHint().boundedTo({std::max(width, 1), QWIDGETSIZE_MAX});
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += rowHeight + st::chipSpacing;
                rowHeight = 0;
            }
            if (move) chip->setGeometry(QRect(QPoint(x, y), size));
            x += size.width() + st::chipSpacing;
            rowHeight = std::max(rowHeight, size.height());
        }
        return _chips.isEmpty() ? 0 : y + rowHeight;
    }

    QList<QWidget*> _chips;
};

// A search term as a chip: plain on paper2 with a line border, or
// highlighted on voltageDim with a voltage border; with a delete action, a
// small close icon at its end (also the Delete key).
class QueryChip : public ZuvaInkWell {
public:
    QueryChip(const QString& label, std::function<void()> onTap, std::function<void()> onDelete,
              bool highlighted)
        : _label(label), _onDelete(std::move(onDelete)), _highlighted(highlighted) {
        setObjectName(QString::fromLatin1(highlighted ? "trending_chip" : "recent_chip"));
        setOnTap(std::move(onTap));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(label);
        if (_onDelete) {
            _delete =
                new ZuvaIconView(ZuvaIcons::close, st::chipDeleteSize, &ZuvaTokens::inkMute, this);
            _delete->setObjectName(QStringLiteral("chip_delete"));
            _delete->setCursor(Qt::PointingHandCursor);
            _delete->setOnTap([this] { _onDelete(); });
        }
    }

    QString label() const { return _label; }
    QWidget* deleteIcon() const { return _delete; }

    QSize sizeHint() const override {
        const QSizeF text = measureText(_label, zuvaText(this).label, -1, 1);
        const double deleteRoom = _delete ? st::chipDeleteGap + st::chipDeleteSize : 0;
        // A pixel to spare, so that rounding never cuts the label.
        return {int(std::ceil(text.width() + 2 * st::chipPadding + deleteRoom)) + 1,
                int(st::chipHeight)};
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (!_delete) return;
        const int side = int(st::chipDeleteSize);
        _delete->setGeometry(int(width() - st::chipPadding - side), (height() - side) / 2, side,
                             side);
    }

    bool event(QEvent* event) override {
        // Measured in the theme of where it is now.
        if (event->type() == QEvent::Polish || event->type() == themeChangeEvent())
            updateGeometry();
        return ZuvaInkWell::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (_onDelete && event->key() == Qt::Key_Delete) {
            _onDelete();
            return event->accept();
        }
        ZuvaInkWell::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& t = zuva(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const Argb fill = _highlighted ? t.voltageDim : t.paper2;
        const Argb border = _highlighted ? t.voltage.withOpacity(st::chipBorderOpacity) : t.line;
        painter.setPen(QPen(border.color(), 1));
        painter.setBrush(fill.color());
        painter.drawRoundedRect(box, st::chipRadius, st::chipRadius);
        paintInk(painter, box, st::chipRadius);
        paintFocusRing(painter, box, st::chipRadius, fill);
        const double deleteRoom = _delete ? st::chipDeleteGap + st::chipDeleteSize : 0;
        drawText(
            painter, QRectF(rect()).adjusted(st::chipPadding, 0, -st::chipPadding - deleteRoom, 0),
            _label, zuvaText(this).label.withColor(t.ink), Qt::AlignLeft | Qt::AlignVCenter, 1);
    }

private:
    QString _label;
    std::function<void()> _onDelete;
    bool _highlighted;
    ZuvaIconView* _delete = nullptr;
};

// A section's heading: the icon (inkMute unless coloured), the title in the
// label style filling the width, then the trailing button.
QWidget* sectionHeader(const QString& title, QWidget* trailing = nullptr, ZuvaIcon icon = {},
                       ZuvaColor iconColor = &ZuvaTokens::inkMute) {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("section_header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, st::headerBottomGap);
    row->setSpacing(0);
    if (!icon.isNull()) {
        row->addWidget(new ZuvaIconView(icon, st::headerIconSize, iconColor));
        row->addSpacing(st::headerIconGap);
    }
    auto* text = new ZuvaText(title, &ZuvaTextStyles::label);
    text->setObjectName(QStringLiteral("section_title"));
    row->addWidget(text, 1, Qt::AlignVCenter);
    if (trailing) row->addWidget(trailing);
    return header;
}

}  // namespace

SearchDiscoveryPanel::SearchDiscoveryPanel(ProviderContainer& container, SearchHistoryScope scope,
                                           OnQuery onQuery, QWidget* parent)
    : QWidget(parent),
      _container(container),
      _scope(scope),
      _onQuery(std::move(onQuery)),
      _scroll(new QScrollArea(this)),
      _recentSection(new QWidget),
      _clearRecent(new ZuvaIconButton(
          ZuvaIcons::remove,
          [this] {
              ignored(_container.notifier(searchHistoryProvider).clearScope(_scope),
                      "Clear recent searches");
          },
          st::clearRecentBox, st::clearRecentIconSize, ZuvaIconTone::mute,
          QStringLiteral("Clear recent"))),
      _recentChips(new ChipWrap("recent_chips")),
      _trendingChips(new ChipWrap("trending_chips")),
      _loader(new ZuvaDroneLoader(market_style::pageLoaderSize)),
      _empty(new ZuvaText(QStringLiteral("Trending searches will appear here."),
                          &ZuvaTextStyles::caption, &ZuvaTokens::inkMute)) {
    setObjectName(QStringLiteral("SearchDiscoveryPanel"));
    _clearRecent->setObjectName(QStringLiteral("clear_recent"));
    _loader->setObjectName(QStringLiteral("trending_loader"));
    _empty->setObjectName(QStringLiteral("trending_empty"));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("discovery_content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(st::panelMargins);
    column->setSpacing(0);

    auto* recent = new QVBoxLayout(_recentSection);
    recent->setContentsMargins(0, 0, 0, st::panelSectionGap);
    recent->setSpacing(0);
    recent->addWidget(sectionHeader(QStringLiteral("Recent searches"), _clearRecent));
    recent->addWidget(_recentChips);
    _recentSection->setObjectName(QStringLiteral("recent_section"));
    column->addWidget(_recentSection);

    column->addWidget(sectionHeader(QStringLiteral("Trending"), nullptr, ZuvaIcons::trending,
                                    &ZuvaTokens::voltageDeep));
    column->addWidget(_loader, 0, Qt::AlignHCenter);
    column->addWidget(_empty);
    column->addWidget(_trendingChips);
    column->addStretch(1);

    _scroll->setObjectName(QStringLiteral("discovery_scroll"));
    setUpZuvaScrollArea(_scroll, content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scroll);

    _history = container.watch(searchHistoryProvider,
                               [this](const QList<SearchHistoryEntry>& all) { showRecent(all); });
    showRecent(container.read(searchHistoryProvider));
    showTrending();
}

SearchDiscoveryPanel::~SearchDiscoveryPanel() = default;

void SearchDiscoveryPanel::setScope(SearchHistoryScope scope) {
    if (scope == _scope) return;
    _scope = scope;
    showRecent(_container.read(searchHistoryProvider));
    ignored(_loadTrending(), "Trending searches");
}

QStringList SearchDiscoveryPanel::recentQueries() const {
    QStringList queries;
    for (const SearchHistoryEntry& entry : _recent) queries << entry.query;
    return queries;
}

QList<QWidget*> SearchDiscoveryPanel::recentChips() const {
    return static_cast<ChipWrap*>(_recentChips)->chips();
}

QList<QWidget*> SearchDiscoveryPanel::trendingChips() const {
    return static_cast<ChipWrap*>(_trendingChips)->chips();
}

QCoro::Task<> SearchDiscoveryPanel::_loadTrending() {
    const quint64 run = ++_trendingRun;
    _loading = true;
    showTrending();
    QPointer<SearchDiscoveryPanel> self(this);
    ProviderContainer& container = _container;
    const TrendingSearch search = container.read(trendingSearchProvider);
    QStringList terms;
    try {
        terms = co_await search(container, _scope);
    } catch (const std::exception& e) {
        // The client gives the fixed terms itself; nothing else can come here.
        LoggerService().warning(QStringLiteral("Trending searches failed: ") +
                                QString::fromUtf8(e.what()));
    }
    if (!self || run != _trendingRun) co_return;
    _trending = terms;
    _loading = false;
    showTrending();
}

void SearchDiscoveryPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) ignored(_loadTrending(), "Trending searches");
}

void SearchDiscoveryPanel::showRecent(const QList<SearchHistoryEntry>& entries) {
    const QList<SearchHistoryEntry> recent = SearchHistoryNotifier::recentOf(entries, _scope);
    if (recent == _recent && _recentShown) return;
    _recent = recent;
    _recentShown = true;
    QList<QWidget*> chips;
    for (const SearchHistoryEntry& entry : _recent) {
        const QString query = entry.query;
        const QString id = entry.id;
        chips << new QueryChip(
            query, [this, query] { _onQuery(query); },
            [this, id] {
                ignored(_container.notifier(searchHistoryProvider).removeSearch(id),
                        "Remove recent search");
            },
            false);
    }
    static_cast<ChipWrap*>(_recentChips)->setChips(chips);
    _recentSection->setVisible(!_recent.isEmpty());
}

void SearchDiscoveryPanel::showTrending() {
    _loader->setVisible(_loading);
    _empty->setVisible(!_loading && _trending.isEmpty());
    _trendingChips->setVisible(!_loading && !_trending.isEmpty());
    QList<QWidget*> chips;
    if (!_loading)
        for (const QString& term : _trending)
            chips << new QueryChip(
                term, [this, term] { _onQuery(term); }, {}, true);
    static_cast<ChipWrap*>(_trendingChips)->setChips(chips);
}

}  // namespace vornex
