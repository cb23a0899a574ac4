#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/widgets/zuva/zuva_ink.h"
#include "data/models/pactora_group.h"
#include "platform/async/subscription.h"

namespace vornex {

class ProviderContainer;
class TextEditingController;
class ZuvaSearchField;
class ZuvaSheetCard;
class ZuvaText;

// One deal of the forward picker: its product square (44 × 44, corners 8),
// the product's title and "buyer / seller" on a line each, and a chevron.
// A click (or Enter) chooses it.
class PactoraListItem final : public ZuvaInkWell {
    Q_OBJECT

public:
    PactoraListItem(const PactoraGroup& deal, std::function<void()> onTap,
                    QWidget* parent = nullptr);
    const PactoraGroup& deal() const { return _deal; }
    QString parties() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PactoraGroup _deal;
    QWidget* _thumb;
};

// Where selected messages are forwarded: the user's live deals (in the deal
// list's order) but the one they come from, narrowed by a search on the
// product's title and both call signs. Sits in a sheet whose card keeps the
// heading ("Forward to..." and the search field) in place while the rows
// scroll; a row closes the sheet with its deal's id.
class ForwardDestinationPicker final : public QWidget {
    Q_OBJECT

public:
    ForwardDestinationPicker(ProviderContainer& container, QString sourcePaID,
                             QWidget* parent = nullptr);
    ~ForwardDestinationPicker() override;

    // The deals offered: all but the source, and with a query only those whose
    // title or call signs hold it, ignoring case.
    static std::vector<PactoraGroup> _filterGroups(const std::vector<PactoraGroup>& deals,
                                                   const QString& sourcePaID, const QString& query);

    const QString& query() const { return _query; }
    ZuvaSearchField* searchField() const { return _search; }
    QList<PactoraListItem*> items() const;
    // "No matches found" or "No other chats available", shown when nothing is offered.
    ZuvaText* emptyText() const { return _empty; }
    bool showsEmptyText() const { return !_emptyBox->isHidden(); }

    // The picker in a sheet card, its heading kept in place.
    ZuvaSheetCard* card();

private:
    void _setDeals(std::vector<PactoraGroup> deals);
    void _rebuild();

    QString _sourcePaID;
    QString _query;
    std::vector<PactoraGroup> _deals;
    bool _built = false;
    QPointer<QWidget> _heading;
    TextEditingController* _queryController;
    ZuvaSearchField* _search;
    QWidget* _rows;
    QWidget* _emptyBox;
    ZuvaText* _empty;
    Subscription _watch;
};

}  // namespace vornex
