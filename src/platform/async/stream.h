#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QtDebug>
#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/async/subscription.h"

namespace vornex {

template <typename T>
class Stream;

namespace detail {

// One listener: its handlers, and a context object living in the listening
// thread so events are delivered on that thread's event loop, in order.
template <typename T>
struct Listener {
    std::function<void(const T&)> onData;
    std::function<void(const std::exception_ptr&)> onError;
    std::function<void()> onDone;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    bool active = true;
};

template <typename T>
struct StreamCore : std::enable_shared_from_this<StreamCore<T>> {
    using ListenerPtr = std::shared_ptr<Listener<T>>;
    struct Event {
        enum Kind { Data, Error, Done } kind;
        std::optional<T> value;
        std::exception_ptr error;
    };

    bool broadcast = false;
    bool seeded = false;
    bool closed = false;
    bool everListened = false;
    std::optional<T> latest;    // seeded broadcast only
    std::deque<Event> pending;  // single-subscription only, before its listener
    std::vector<ListenerPtr> listeners;
    std::function<void()> onListen;
    std::function<void()> onCancel;

    void post(const ListenerPtr& listener, Event event) {
        QMetaObject::invokeMethod(
            listener->context.get(),
            [listener, event = std::move(event)]() {
                if (!listener->active) return;
                // A listener's failure is its own: it must neither end the event
                // loop nor stop what the stream delivers next.
                try {
                    switch (event.kind) {
                        case Event::Data:
                            if (listener->onData) listener->onData(*event.value);
                            break;
                        case Event::Error:
                            if (listener->onError) listener->onError(event.error);
                            break;
                        case Event::Done:
                            listener->active = false;
                            if (listener->onDone) listener->onDone();
                            break;
                    }
                } catch (const std::exception& e) {
                    qWarning().noquote() << "[Stream] A listener failed:" << e.what();
                } catch (...) {
                    qWarning().noquote() << "[Stream] A listener failed.";
                }
            },
            Qt::QueuedConnection);
    }

    void dispatch(Event event) {
        if (closed) return;
        if (event.kind == Event::Data && seeded) latest = event.value;
        if (event.kind == Event::Done) closed = true;
        if (listeners.empty()) {
            if (!broadcast && !everListened) pending.push_back(std::move(event));
            return;
        }
        const bool done = event.kind == Event::Done;
        // The last listener takes the event itself: a large value is copied
        // only for the others.
        for (size_t i = 0; i + 1 < listeners.size(); ++i) post(listeners[i], event);
        post(listeners.back(), std::move(event));
        if (done) listeners.clear();
    }

    Subscription listen(std::function<void(const T&)> onData,
                        std::function<void(const std::exception_ptr&)> onError,
                        std::function<void()> onDone) {
        if (!broadcast && everListened)
            throw std::logic_error("Stream has already been listened to.");
        auto listener = std::make_shared<Listener<T>>();
        listener->onData = std::move(onData);
        listener->onError = std::move(onError);
        listener->onDone = std::move(onDone);
        const bool first = listeners.empty();
        everListened = true;
        if (!closed) listeners.push_back(listener);

        if (seeded && latest) post(listener, Event{Event::Data, latest, {}});
        while (!pending.empty()) {
            post(listener, std::move(pending.front()));
            pending.pop_front();
        }
        if (closed && broadcast) post(listener, Event{Event::Done, {}, {}});
        if (first && !closed && onListen) onListen();

        // The subscription keeps the source alive: a derived stream (map, where)
        // has no other owner once the caller drops the Stream it listened to.
        return Subscription([core = this->shared_from_this(), listener] {
            listener->active = false;
            auto& ls = core->listeners;
            auto it = std::find(ls.begin(), ls.end(), listener);
            if (it == ls.end()) return;
            ls.erase(it);
            if (ls.empty() && core->onCancel) core->onCancel();
        });
    }
};

}  // namespace detail

// The producing side of a stream. Events are delivered asynchronously on each
// listener's event loop, in the order they were added.
//  - single-subscription (default): one listener ever; events added before it
//    listens are kept for it.
//  - broadcast: any number of listeners; an event nobody listens to is lost.
//  - seeded broadcast: as broadcast, and a new listener first gets the latest value.
template <typename T>
class StreamController {
public:
    enum class Kind { SingleSubscription, Broadcast, SeededBroadcast };

    explicit StreamController(Kind kind = Kind::SingleSubscription)
        : _core(std::make_shared<detail::StreamCore<T>>()) {
        _core->broadcast = kind != Kind::SingleSubscription;
        _core->seeded = kind == Kind::SeededBroadcast;
    }
    static StreamController broadcast() { return StreamController(Kind::Broadcast); }
    static StreamController seeded(std::optional<T> initial = std::nullopt) {
        StreamController c(Kind::SeededBroadcast);
        c._core->latest = std::move(initial);
        return c;
    }

    Stream<T> stream() const { return Stream<T>(_core); }

    void add(T value) {
        _core->dispatch({detail::StreamCore<T>::Event::Data, std::move(value), {}});
    }
    void addError(std::exception_ptr error) {
        _core->dispatch({detail::StreamCore<T>::Event::Error, std::nullopt, std::move(error)});
    }
    void close() { _core->dispatch({detail::StreamCore<T>::Event::Done, std::nullopt, {}}); }

    // Runs when the first listener arrives / the last one leaves.
    void setOnListen(std::function<void()> f) { _core->onListen = std::move(f); }
    void setOnCancel(std::function<void()> f) { _core->onCancel = std::move(f); }

    bool hasListener() const { return !_core->listeners.empty(); }
    bool isClosed() const { return _core->closed; }
    const std::optional<T>& latest() const { return _core->latest; }

    // A handle that does not keep the stream alive, for the controller's own
    // hooks: a hook holding the controller itself would never be released.
    class Weak {
    public:
        std::optional<StreamController> lock() const {
            if (auto core = _core.lock()) return StreamController(std::move(core));
            return std::nullopt;
        }

    private:
        friend class StreamController;
        explicit Weak(std::weak_ptr<detail::StreamCore<T>> core) : _core(std::move(core)) {}
        std::weak_ptr<detail::StreamCore<T>> _core;
    };
    Weak weak() const { return Weak(_core); }

private:
    explicit StreamController(std::shared_ptr<detail::StreamCore<T>> core)
        : _core(std::move(core)) {}

    std::shared_ptr<detail::StreamCore<T>> _core;
};

// The listening side. Copies share one source.
template <typename T>
class Stream {
public:
    using value_type = T;

    Stream() = default;

    [[nodiscard]] Subscription listen(std::function<void(const T&)> onData,
                                      std::function<void(const std::exception_ptr&)> onError = {},
                                      std::function<void()> onDone = {}) const {
        if (!_core) throw std::logic_error("listen on an empty stream");
        return _core->listen(std::move(onData), std::move(onError), std::move(onDone));
    }

    bool isValid() const { return static_cast<bool>(_core); }
    bool isBroadcast() const { return _core && _core->broadcast; }
    // Whether both are the same source.
    bool operator==(const Stream& other) const { return _core == other._core; }

    // A stream of f(value) that listens to this one while it has a listener.
    template <typename F, typename R = std::decay_t<std::invoke_result_t<F, const T&>>>
    Stream<R> map(F f) const {
        return transform<R>(
            [f = std::move(f)](StreamController<R>& out, const T& v) { out.add(f(v)); });
    }

    // Only the values for which pred holds.
    template <typename P>
    Stream<T> where(P pred) const {
        return transform<T>([pred = std::move(pred)](StreamController<T>& out, const T& v) {
            if (pred(v)) out.add(v);
        });
    }

private:
    template <typename U>
    friend class StreamController;
    explicit Stream(std::shared_ptr<detail::StreamCore<T>> core) : _core(std::move(core)) {}

    template <typename R, typename Step>
    Stream<R> transform(Step step) const {
        StreamController<R> out(isBroadcast() ? StreamController<R>::Kind::Broadcast
                                              : StreamController<R>::Kind::SingleSubscription);
        // The hooks hold the derived stream weakly; its listeners' subscriptions own it.
        auto weakOut = out.weak();
        auto upstream = std::make_shared<Subscription>();
        out.setOnListen([source = *this, upstream, weakOut, step] {
            *upstream = source.listen(
                [weakOut, step](const T& v) {
                    if (auto o = weakOut.lock()) step(*o, v);
                },
                [weakOut](const std::exception_ptr& e) {
                    if (auto o = weakOut.lock()) o->addError(e);
                },
                [weakOut] {
                    if (auto o = weakOut.lock()) o->close();
                });
        });
        out.setOnCancel([upstream] { upstream->cancel(); });
        return out.stream();
    }

    template <typename>
    friend class Stream;

    std::shared_ptr<detail::StreamCore<T>> _core;
};

}  // namespace vornex
