/*
 * Builds a window around the deals tab and lets a test drive it like a user while playing the part
 * of its data sources. SetUp replaces providers and the deal room's factory, then creates the
 * window, navigator, overlay host and tab state. A test sets the plain fields it needs, calls
 * openTab(), publishes list or search states through the setters, and clicks and reads the result
 * through the helpers. The setters run pending events before returning, so the tab can follow a
 * new state before the next check.
 */
#pragma once

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_tabs.h"
#include "deal_providers/deal_providers_fixture.h"
#include "features/home/home_deals_state.h"
#include "features/home/providers/deals_viewer_provider.h"
#include "features/home/screens/pactoras_tab.h"
#include "features/home/widgets/pactoras_list_view.h"
#include "features/home/widgets/pactoras_tab_parts.h"
#include "l10n/app_localizations.h"

namespace vornex::test {

using pactoras_tab::PactorasListView;

// Completes without suspending, so a provider built on it waits for no timer or network.
inline QCoro::Task<bool> answerBool(bool value) {
    co_return value;
}

inline QCoro::Task<std::optional<PaTotalsResponse>> answerTotals(
    std::optional<PaTotalsResponse> totals) {
    co_return totals;
}

// A deal entry as the paged lists hold it.
inline ChatModel dealEntry(int paID, const QString& title = QStringLiteral("Frame kit"),
                           bool pendingDeletion = false) {
    ChatModel entry;
    entry.id = QString::number(paID);
    entry.isPactora = true;
    entry.type = ChatType::group;
    entry.paID = QString::number(paID);
    entry.name = QStringLiteral("PA %1 - %2").arg(paID).arg(title);
    entry.productTitle = title;
    entry.paStep = 2;
    entry.paStatus = QStringLiteral("active");
    // Amount and update time both follow from the number, so entries can be told apart and a
    // higher number is newer: deal 7 has a total of 1007 and is one second later than deal 6.
    entry.totalAmount = 1000 + paID;
    // Matches the second id of the fixture's default viewer, which makes that viewer the buyer in
    // these deals.
    entry.buyerMongoId = QStringLiteral("m1");
    entry.sellerMongoId = QStringLiteral("m-seller");
    entry.buyerCallSign = QStringLiteral("HAWK");
    entry.sellerCallSign = QStringLiteral("KITE");
    entry.updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + paID);
    entry.isPendingDeletion = pendingDeletion;
    return entry;
}

// Numbers run upwards from first: (5, 3) gives deals 5, 6 and 7. A count of zero gives an empty
// list.
inline std::vector<ChatModel> dealEntries(int first, int count) {
    std::vector<ChatModel> entries;
    for (int n = first; n < first + count; ++n) entries.push_back(dealEntry(n));
    return entries;
}

// The deals tab in a shown window with the navigator and the overlay host,
// over the deal providers of the session's world. Its lists, totals, search,
// the administrator flag and the viewer are set by the test as the providers
// would publish them; the embedded deal room is an empty page named after it.
class DealsTabTest : public DealProvidersTest {
protected:
    void SetUp() override {
        DealProvidersTest::SetUp();
        // The overrides capture the fixture and read its fields when a provider runs, so a test
        // can still change them after SetUp, before the tab first asks.
        container->overrideWith(isAdminProvider, [this](Ref&) { return answerBool(isAdmin); });
        container->overrideWith(paTotalsProvider, [this](Ref&) {
            ++totalsAsked;
            return answerTotals(totals);
        });
        container->overrideWith(dealsViewerProvider, [this](Ref&) { return viewer; });
        // The screen table is shared by the whole process. It is copied here because the factory
        // set next captures this fixture and must not outlive it.
        savedTable = ScreenTable::shared();
        ScreenTable::shared().pactoraDetail = [this](ProviderContainer&, const QString& paID,
                                                     bool embedded) {
            auto* room = new QWidget;
            room->setObjectName(QStringLiteral("PactoraDetailScreen"));
            // The arguments are kept as properties, so a test can check which deal was opened and
            // whether it was embedded.
            room->setProperty("paID", paID);
            room->setProperty("embedded", embedded);
            ++roomsBuilt;
            return room;
        };
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins({});
        navigator = new Navigator(window.get());
        layout->addWidget(navigator);
        host = new OverlayHost(window.get(), navigator, clock);
        AppLocalizations::install(*window, lookupAppLocalizations(QStringLiteral("en")));
        state = new HomeDealsState(window.get());
        // The home screen stands in as the root: the tab can be popped and built again.
        navigator->push(new QWidget);
        window->resize(1200, 800);
    }
    void TearDown() override {
        // The widgets go first, while the container and the tab state they refer to can still be
        // used. The raw pointers below are dangling from here on.
        window.reset();
        ScreenTable::shared() = savedTable;
        DealProvidersTest::TearDown();
    }

    // The signed-out open list settles on nothing before the test sets its own.
    void openTab() {
        tab = new PactorasTab(*container, *state);
        navigator->push(tab);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A sync still running could finish later and overwrite the state a test has set, so the
        // tab is not handed over until it ends. A failed assertion leaves only this function, and
        // the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !active().isSyncing; }));
        settle();
    }
    // Lets the tab follow what the providers published.
    static void settle() { QCoreApplication::processEvents(); }

    PaListState active() { return container->read(activePaListProvider); }
    void setActive(PaListState next) {
        // The whole state is replaced, not merged, so fields left out of next return to their
        // defaults.
        container->notifier(activePaListProvider).setState(std::move(next));
        settle();
    }
    void setCompleted(PaListState next) {
        container->notifier(completedPaListProvider).setState(std::move(next));
        settle();
    }
    void setSearch(PaSearchState next) {
        container->notifier(paSearchProvider).setState(std::move(next));
        settle();
    }
    static PaListState loaded(std::vector<ChatModel> items) {
        // Marked as started, so the state differs from a list that has not been asked for yet,
        // even when items is empty.
        return {.items = std::move(items), .started = true};
    }

    QRect rowRect(PactorasListView* list, int row) const {
        return list->listView()->visualRect(list->listView()->model()->index(row, 0));
    }
    void clickRow(PactorasListView* list, int row, Qt::MouseButton button = Qt::LeftButton) {
        // Row rectangles are in viewport coordinates, so the click goes to the viewport and not to
        // the list view. The row has to be scrolled into view first.
        QTest::mouseClick(list->listView()->viewport(), button, {}, rowRect(list, row).center());
    }
    // Searches below the tab, so openTab() must have run. Gives null while no deal room is
    // embedded.
    QWidget* room() const {
        return tab->findChild<QWidget*>(QStringLiteral("PactoraDetailScreen"));
    }
    QString snackBar() const {
        ZuvaSnackBar* bar = host->currentSnackBar();
        return bar ? bar->message() : QString();
    }
    template <typename W = QWidget>
    W* inOverlay(const QString& name) const {
        QWidget* top = host->topOverlay();
        if (!top) return nullptr;
        // findChild looks only at descendants, so the overlay itself is checked first. If its name
        // matches but its type does not, the result is null and its children are not searched.
        if (top->objectName() == name) return qobject_cast<W*>(top);
        return top->findChild<W*>(name);
    }
    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    bool isAdmin = false;
    std::optional<PaTotalsResponse> totals;
    // Counts runs of the totals provider, so a test can tell a new request from a value used
    // again.
    int totalsAsked = 0;
    DealsViewer viewer{QStringLiteral("uid-1"), QStringLiteral("m1")};
    // Counts calls to the room factory, which shows whether a room was kept or built anew.
    int roomsBuilt = 0;
    ScreenTable savedTable;
    // Owns the widget tree; the raw pointers that follow refer to objects living inside it.
    std::unique_ptr<QWidget> window;
    Navigator* navigator = nullptr;
    OverlayHost* host = nullptr;
    HomeDealsState* state = nullptr;
    PactorasTab* tab = nullptr;
};

}  // namespace vornex::test
