#include "features/chat/screens/call_history_screen.h"

#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/shell_services_provider.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_painted_list.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/chat/chat_style.h"
#include "features/chat/providers/chat_provider.h"
#include "features/chat/screens/chat_screen.h"
#include "features/chat/widgets/call_history_rows.h"
#include "features/chat/widgets/picking_list_view.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = chat_style;

namespace {

QWidget* emptyPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("callHistoryEmpty"));
    auto* column = new QVBoxLayout(page);
    column->setSpacing(st::historyEmptyGap);
    column->addStretch(1);
    column->addWidget(new ZuvaIconView(st::endCallIcon, st::historyEmptyIcon, &ZuvaTokens::inkMute),
                      0, Qt::AlignHCenter);
    auto* title =
        new ZuvaText(QStringLiteral("No call history"), &ZuvaTextStyles::title, &ZuvaTokens::ink);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* text = new ZuvaText(QStringLiteral("Your call history will appear here"),
                              &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addStretch(1);
    return page;
}

}  // namespace

CallHistoryScreen::CallHistoryScreen(ProviderContainer& container, QString chatId, QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Recent Calls"), new QWidget, parent),
      _container(container),
      _chatId(std::move(chatId)),
      _pages(new QStackedLayout(body())) {
    setObjectName(QStringLiteral("CallHistoryScreen"));
    setProperty("chatId", _chatId);
    const auto reload = [this] {
        FutureExtensions::logIgnored(_loadCallHistory(), QStringLiteral("call history"), {});
    };
    _refresh = new ZuvaIconButton(st::refreshIcon, reload, 40, 22);
    _refresh->setObjectName(QStringLiteral("callHistoryRefresh"));
    _refresh->setAccessibleName(QStringLiteral("Refresh"));
    addAction(_refresh);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, reload);

    auto* loader = new ZuvaDroneLoaderCentered(st::historyLoaderSize);
    loader->setObjectName(QStringLiteral("callHistoryLoader"));
    _pages->addWidget(loader);
    _errorPage = new QWidget;
    auto* errorColumn = new QVBoxLayout(_errorPage);
    errorColumn->setContentsMargins({});
    _pages->addWidget(_errorPage);
    _pages->addWidget(emptyPage());
    _list = new PickingListView;
    _list->setObjectName(QStringLiteral("callHistoryList"));
    setUpPaintedList(_list, {.selectable = true, .horizontalBar = true, .seeThrough = false});
    _list->setUniformItemSizes(true);
    _list->setMouseTracking(true);
    _model = new CallHistoryModel(_container.read(chatUserLookupProvider),
                                  _container.read(callServiceProvider)->signedInUid(),
                                  _container.clock(), _list);
    _list->setModel(_model);
    _list->setItemDelegate(new CallHistoryDelegate(_list->viewport(), _model));
    _list->onPick = [this](const QModelIndex& index) {
        FutureExtensions::logIgnored(showDetails(index.row()), QStringLiteral("call details"), {});
    };
    _pages->addWidget(_list);
    reload();
}

ZuvaErrorState* CallHistoryScreen::errorState() const {
    return _errorState;
}

void CallHistoryScreen::_show(Shown shown) {
    _shown = shown;
    _pages->setCurrentIndex(int(shown));
}

QCoro::Task<> CallHistoryScreen::_loadCallHistory() {
    const QPointer<CallHistoryScreen> self = this;
    const int load = ++_loads;
    _show(Shown::loading);
    std::vector<CallModel> calls;
    std::exception_ptr failure;
    try {
        calls = co_await _container.read(callServiceProvider)->getCallHistory(_chatId);
    } catch (...) {
        failure = std::current_exception();
    }
    // A later load has taken over.
    if (!self || load != _loads) co_return;
    if (failure) {
        delete _errorState;
        _errorState = ZuvaErrorState::from(failure, [this] {
            FutureExtensions::logIgnored(_loadCallHistory(), QStringLiteral("call history"), {});
        });
        _errorPage->layout()->addWidget(_errorState);
        _show(Shown::error);
        co_return;
    }
    _model->setCalls(std::move(calls));
    _show(_model->rowCount() == 0 ? Shown::empty : Shown::list);
}

QCoro::Task<> CallHistoryScreen::showDetails(int row) {
    OverlayHost* host = OverlayHost::of(this);
    if (!host || row < 0 || row >= _model->rowCount()) co_return;
    const QPointer<CallHistoryScreen> self = this;
    const CallModel call = _model->callAt(row);
    const std::optional<UserModel> party = _model->partyOf(row);
    const QVariant chosen =
        co_await host->showModalBottomSheet(new ZuvaSheetCard(new CallDetailsSheet(call, party)));
    if (!self) co_return;
    if (chosen.toString() == QLatin1String("callBack"))
        co_await _callBack(party);
    else if (chosen.toString() == QLatin1String("message"))
        co_await _navigateToChat(party);
}

QCoro::Task<> CallHistoryScreen::_callBack(std::optional<UserModel> party) {
    co_await _withDirectChat(
        std::move(party), QStringLiteral("Unable to make call"),
        QStringLiteral("Failed to start call: "),
        [this](const ChatModel& chat, const UserModel& party) -> QCoro::Task<> {
            co_await _container.read(callServiceProvider)->startCall(chat.id, party.id);
        });
}

QCoro::Task<> CallHistoryScreen::_navigateToChat(std::optional<UserModel> party) {
    co_await _withDirectChat(
        std::move(party), QStringLiteral("Unable to start chat"),
        QStringLiteral("Failed to start chat: "),
        [this](const ChatModel& chat, const UserModel& party) -> QCoro::Task<> {
            if (Navigator* navigator = Navigator::of(this))
                navigator->push(new ChatScreen(_container, chat.id, party.displayName));
            co_return;
        });
}

QCoro::Task<> CallHistoryScreen::_withDirectChat(std::optional<UserModel> party, QString noParty,
                                                 QString failed, DirectChatAction action) {
    if (!party) {
        _report(noParty);
        co_return;
    }
    const QPointer<CallHistoryScreen> self = this;
    try {
        const std::optional<ChatModel> chat =
            co_await _container.notifier(chatProvider).createDirectChat(party->id);
        if (!chat || !self) co_return;
        co_await action(*chat, *party);
    } catch (const std::exception& e) {
        if (self) _report(failed + QString::fromUtf8(e.what()));
    }
}

void CallHistoryScreen::_report(const QString& message) {
    if (OverlayHost* host = OverlayHost::of(this))
        FutureExtensions::logIgnored(host->showSnackBar({.message = message}),
                                     QStringLiteral("call snack bar"), {});
}

}  // namespace vornex
