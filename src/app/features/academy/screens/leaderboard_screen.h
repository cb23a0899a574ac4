#pragma once

#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <vector>

#include "data/models/academy_models.h"
#include "features/academy/widgets/academy_parts.h"

namespace vornex {

class ProviderContainer;
class WidgetWatch;
class ZuvaErrorState;
class ZuvaTabs;

// The league's rows, in the order the service sent them.
using LeaderboardModel = AcademyListModel<LeaderboardEntry, &LeaderboardEntry::callSign>;

// Paints a row: "#rank" in amber, the avatar, the call sign and the points in XP.
class LeaderboardDelegate : public QStyledItemDelegate {
public:
    LeaderboardDelegate(QListView* list, const LeaderboardModel* model);

    // "#" and the rank the service sent.
    static QString rankText(const LeaderboardEntry& entry);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int cardHeight() const;
    QImage photo(const QString& url, qreal dpr) const;

    QListView* _list;
    const LeaderboardModel* _model;
    mutable QSet<QString> _failedPhotos;
};

// The league for the week or the season: "Weekly" and "Season" tabs over the
// rows of academyLeaderboardProvider for the chosen timeframe, its loader,
// its error with a retry, or "No rankings yet". Only the chosen timeframe is
// watched, so the one left behind is dropped and read afresh on return.
//
// Object name "LeaderboardScreen".
class LeaderboardScreen : public AcademyPage {
    Q_OBJECT

public:
    enum class Shown { loading, error, empty, rows };

    explicit LeaderboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~LeaderboardScreen() override;

    QString timeframe() const { return _timeframe; }
    // "weekly" or "season".
    void setTimeframe(const QString& timeframe);

    Shown shown() const { return _shown; }
    ZuvaTabs* tabs() const { return _tabs; }
    AcademyRowList* list() const { return _list; }
    const LeaderboardModel* model() const { return _model; }
    ZuvaErrorState* errorState() const { return _body->errorState(); }
    QWidget* loader() const { return _body->loader(); }

private:
    void _watch();
    void _refresh();

    ProviderContainer& _container;
    QString _timeframe = QStringLiteral("weekly");
    Shown _shown = Shown::loading;
    QPointer<WidgetWatch> _watching;
    ZuvaTabs* _tabs;
    AcademyStateStack* _body;
    AcademyRowList* _list;
    LeaderboardModel* _model;
};

}  // namespace vornex
