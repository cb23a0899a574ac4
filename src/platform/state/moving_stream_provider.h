#pragma once

#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>

#include "platform/async/stream.h"
#include "platform/state/provider.h"

namespace vornex {

namespace detail {

// As StreamKind, but the value takes each event's data instead of a copy of
// it: for a stream of long lists, where a copy per event would cost the whole
// list every time one item changes.
template <typename T>
struct MovingStreamKind {
    using Value = AsyncValue<T>;
    using Result = Stream<T>;
    using NotifierType = void;
    static Value run(const std::function<Stream<T>(Ref&)>& build, Ref& ref, Element<Value>& element,
                     const Value* previous) {
        Stream<T> stream;
        try {
            stream = build(ref);
        } catch (...) {
            return Value::error(std::current_exception());
        }
        // A stream hands each listener an event of its own and drops it once
        // the listener returns, so its data is this listener's to take.
        auto subscription = std::make_shared<Subscription>(stream.listen(
            [&element, &ref](const T& v) {
                element.setValue(ref, Value::data(std::move(const_cast<T&>(v))), &retire);
            },
            [&element, &ref](const std::exception_ptr& e) {
                element.setValue(ref, Value::error(e), &retire);
            }));
        // The subscription ends with this Ref, before the Ref or the element go.
        ref.onDispose([subscription] { subscription->cancel(); });
        return previous ? previous->reloading() : Value::loading();
    }

    // Freeing a list of ten thousand items takes milliseconds of the event
    // loop, so a replaced list goes on a pool thread once its listeners have
    // seen the new one.
    static void retire(std::shared_ptr<const Value> value) {
        if (QThreadPool* pool = QThreadPool::globalInstance())
            pool->start([value = std::move(value)]() mutable { value.reset(); });
    }
};

}  // namespace detail

// A StreamProviderFamily whose values take the stream's data without copying
// it, and let a replaced value go on another thread: T must be safe to destroy
// on any thread (plain values and implicitly shared Qt values; no QObject or
// QPixmap).
template <typename Arg, typename T>
class MovingStreamProviderFamily : public detail::BasicFamily<detail::MovingStreamKind<T>, Arg> {
public:
    using detail::BasicFamily<detail::MovingStreamKind<T>, Arg>::BasicFamily;
};

}  // namespace vornex
