#include <QCoreApplication>
#include <QHBoxLayout>
#include <QThread>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/call_service.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/chat/providers/chat_sources.h"
#include "features/chat/screens/call_history_screen.h"
#include "features/chat/screens/incoming_call_screen.h"
#include "features/chat/screens/outgoing_call_screen.h"
#include "features/chat/widgets/call_history_rows.h"
#include "gallery.h"
#include "navigator_stage.h"
#include "offline_world.h"
#include "platform/async/completer.h"
#include "platform/async/manual_clock.h"
#include "platform/state/provider_container.h"

namespace vornex::gallery {
namespace {

constexpr int pageWidth = 360;
constexpr int pageHeight = 640;

ManualClock& callClock() {
    static ManualClock clock(QDateTime(QDate(2025, 3, 8), QTime(12, 0)));
    return clock;
}

UserModel bea(bool online) {
    UserModel u;
    u.id = QStringLiteral("b");
    u.displayName = QStringLiteral("Bea Kapoor");
    u.isOnline = online;
    return u;
}

CallModel sceneCall(const QString& id, CallType type, CallStatus status, CallDirection direction,
                    qint64 secondsAgo, std::optional<qint64> duration, const QString& party = "b") {
    CallModel c;
    c.id = id;
    c.chatId = QStringLiteral("direct_a_b");
    c.callerId = direction == CallDirection::outgoing ? QStringLiteral("a") : party;
    c.receiverId = direction == CallDirection::outgoing ? party : QStringLiteral("a");
    c.type = type;
    c.status = status;
    c.direction = direction;
    c.startTime = callClock().now().addSecs(-secondsAgo);
    if (duration) c.endTime = c.startTime.addSecs(*duration);
    c.duration = duration;
    return c;
}

// The desktop's call service with a history of the scene's own, or a load
// that never ends, or one that fails.
class SceneCalls : public CallService {
public:
    enum class History { list, empty, loading, failing };

    explicit SceneCalls(History history)
        : CallService({OfflineWorld::shared().firestore, OfflineWorld::shared().auth, callClock()}),
          _history(history) {}

    std::optional<QString> signedInUid() const override { return QStringLiteral("a"); }
    QCoro::Task<std::vector<CallModel>> getCallHistory(QString) override {
        switch (_history) {
            case History::loading:
                co_await Completer<>().future();
                co_return {};
            case History::failing:
                throw std::runtime_error("Network error: connection refused");
            case History::empty:
                co_return {};
            case History::list:
                break;
        }
        co_return std::vector<CallModel>{
            sceneCall("1", CallType::voice, CallStatus::ended, CallDirection::outgoing, 30, 3725),
            sceneCall("2", CallType::video, CallStatus::missed, CallDirection::incoming, 5 * 60,
                      std::nullopt),
            sceneCall("3", CallType::voice, CallStatus::declined, CallDirection::incoming, 3 * 3600,
                      std::nullopt),
            sceneCall("4", CallType::video, CallStatus::connected, CallDirection::incoming,
                      2 * 86400, 59),
            sceneCall("5", CallType::voice, CallStatus::failed, CallDirection::incoming, 3 * 86400,
                      std::nullopt, QStringLiteral("ghost")),
        };
    }

private:
    History _history;
};

// One page of a call scene: a container of its own whose call service and
// user lookup are the scene's, in a navigator with an overlay host.
class CallStage : public QWidget {
public:
    CallStage(SceneCalls::History history,
              std::function<QWidget*(ProviderContainer&, CallService&)> build,
              int height = pageHeight)
        : _container(callClock()), _calls(history) {
        setFixedSize(pageWidth, height);
        const NavigatorStage stage = fillStage(this);
        _navigator = stage.navigator;
        _host = stage.overlays;
        _container.overrideWith(callServiceProvider, [this](Ref&) { return &_calls; });
        _container.overrideWith(chatUserLookupProvider, [](Ref&) {
            return ChatUserLookup([](QString id) -> QCoro::Task<std::optional<UserModel>> {
                if (id == QLatin1String("b")) co_return bea(false);
                co_return std::nullopt;
            });
        });
        _page = build(_container, _calls);
        _navigator->push(_page);
    }
    ~CallStage() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    QWidget* page() const { return _page; }
    OverlayHost* host() const { return _host; }

private:
    ProviderContainer _container;
    SceneCalls _calls;
    Navigator* _navigator;
    OverlayHost* _host;
    QWidget* _page;
};

QWidget* row(const std::vector<std::pair<QString, QWidget*>>& pages) {
    auto* scene = new QWidget;
    auto* layout = new QHBoxLayout(scene);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(16);
    for (const auto& [label, page] : pages) {
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        column->addWidget(new ZuvaEyebrow(label));
        column->addWidget(page);
        column->addStretch(1);
        layout->addLayout(column);
    }
    return scene;
}

void settleScene(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

QWidget* incomingCalls() {
    std::vector<std::pair<QString, QWidget*>> pages;
    for (CallType type : {CallType::voice, CallType::video}) {
        pages.emplace_back(
            type == CallType::voice ? "voice, caller online" : "video",
            new CallStage(SceneCalls::History::empty, [type](ProviderContainer& c, CallService&) {
                auto* s =
                    new IncomingCallScreen(c,
                                           sceneCall("in", type, CallStatus::ringing,
                                                     CallDirection::incoming, 0, std::nullopt),
                                           bea(type == CallType::voice));
                s->settle();
                return s;
            }));
    }
    return row(pages);
}

const SceneRegistration incomingCall{"incoming-call", 2 * pageWidth + 32, incomingCalls};

QWidget* outgoingCalls() {
    auto* scene = new QWidget;
    auto* grid = new QVBoxLayout(scene);
    grid->setContentsMargins({});
    const CallStatus statuses[] = {
        CallStatus::initiating, CallStatus::ringing, CallStatus::connecting, CallStatus::connected,
        CallStatus::ended,      CallStatus::missed,  CallStatus::declined,   CallStatus::failed};
    std::vector<std::pair<QString, QWidget*>> pages;
    for (CallStatus status : statuses) {
        const CallType type = status == CallStatus::ringing ? CallType::video : CallType::voice;
        pages.emplace_back(storedString(status),
                           new CallStage(SceneCalls::History::empty,
                                         [status, type](ProviderContainer& c, CallService& calls) {
                                             const CallModel call = sceneCall(
                                                 "out", type, status, CallDirection::outgoing, 0,
                                                 std::nullopt);
                                             // The status before the screen listens: pinned.
                                             calls.setCallForTesting(call, status);
                                             auto* s = new OutgoingCallScreen(c, call, bea(false));
                                             s->settle();
                                             return s;
                                         }));
        if (pages.size() == 4) {
            grid->addWidget(row(pages));
            pages.clear();
        }
    }
    return scene;
}

const SceneRegistration outgoingCall{"outgoing-call", 4 * pageWidth + 64, outgoingCalls};

QWidget* callHistories() {
    using H = SceneCalls::History;
    std::vector<std::pair<QString, QWidget*>> pages;
    std::vector<CallHistoryScreen*> screens;
    for (const auto& [label, history] : {std::pair{"list", H::list},
                                         {"loading", H::loading},
                                         {"error", H::failing},
                                         {"empty", H::empty}}) {
        auto* stage = new CallStage(history, [&screens](ProviderContainer& c, CallService&) {
            auto* s = new CallHistoryScreen(c, QStringLiteral("direct_a_b"));
            screens.push_back(s);
            return s;
        });
        pages.emplace_back(QString::fromLatin1(label), stage);
    }
    CallHistoryModel* model = screens.front()->model();
    settleScene([&] {
        if (screens.front()->shown() != CallHistoryScreen::Shown::list ||
            screens[2]->shown() != CallHistoryScreen::Shown::error)
            return false;
        for (int i = 0; i < model->rowCount(); ++i) model->viewOf(i);
        return model->viewOf(0).name == QLatin1String("Bea Kapoor");
    });
    return row(pages);
}

const SceneRegistration callHistory{"call-history", 4 * pageWidth + 64, callHistories};

QWidget* callDetailsSheets() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(12);
    const std::pair<const char*, CallModel> calls[] = {
        {"completed voice call",
         sceneCall("1", CallType::voice, CallStatus::ended, CallDirection::outgoing, 3600, 3725)},
        {"missed video call, no party",
         sceneCall("2", CallType::video, CallStatus::missed, CallDirection::incoming, 300,
                   std::nullopt, QStringLiteral("ghost"))},
    };
    for (const auto& [label, call] : calls) {
        const std::optional<UserModel> party =
            call.callerId == QLatin1String("ghost") ? std::nullopt : std::optional(bea(true));
        auto* eyebrow = new ZuvaEyebrow(QString::fromLatin1(label));
        eyebrow->setContentsMargins(16, 0, 0, 0);
        layout->addWidget(eyebrow);
        layout->addWidget(new ZuvaSheetCard(new CallDetailsSheet(call, party)));
    }
    return scene;
}

const SceneRegistration callDetailsSheet{"call-details-sheet", 420, callDetailsSheets};

}  // namespace
}  // namespace vornex::gallery
