#pragma once

#include <qcoro/qcorotask.h>
#include <QtGlobal>
#include <exception>
#include <memory>

#include "platform/async/stream.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"

namespace vornex {

// Provider kinds. Each is defined once, at namespace scope, and read through a
// ProviderContainer; its address is its identity.
//
//     inline const Provider<int> answerProvider([](Ref&) { return 42; });
//     inline const StreamProvider<Deal> dealProvider([](Ref& ref) {
//         return ref.read(repositoryProvider)->watchDeal();
//     }, {.autoDispose = true});
//     inline const ProviderFamily<QString, QString> greetingProvider(
//         [](Ref&, const QString& name) { return "Hello " + name; });
//     container.read(greetingProvider("Ana"));

// What a stream's value holds of each event's data.
enum class StreamData {
    // A copy of it.
    copied,
    // The data itself, and a replaced value is freed on a pool thread: for a
    // stream of long lists, where a copy per event would cost the whole list
    // every time one item changes, and freeing one takes milliseconds of the
    // event loop. T must be safe to destroy on any thread (plain values and
    // implicitly shared Qt values; no QObject or QPixmap).
    moved,
};

namespace detail {

template <typename T>
struct ValueKind {
    using Value = T;
    using Result = T;
    using NotifierType = void;
    static Value run(const std::function<T(Ref&)>& build, Ref& ref, Element<Value>&, const Value*) {
        return build(ref);
    }
};

// Hands a replaced value to a pool thread to be freed there.
void freeOnPool(std::shared_ptr<const void> value);

// The value follows the stream: loading until its first event, then data or error.
template <typename T, StreamData data = StreamData::copied>
struct StreamKind {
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
        // The subscription ends with this Ref, before the Ref or the element go.
        ref.keep(stream.listen(
            [&element, &ref](const T& v) {
                // A stream hands each listener an event of its own and drops it
                // once the listener returns, so its data is this listener's to take.
                if constexpr (data == StreamData::moved)
                    element.setValue(ref, Value::data(std::move(const_cast<T&>(v))), retire);
                else
                    element.setValue(ref, Value::data(v));
            },
            [&element, &ref](const std::exception_ptr& e) {
                element.setValue(ref, Value::error(e), retire);
            }));
        return previous ? previous->reloading() : Value::loading();
    }

private:
    static void freeLater(std::shared_ptr<const Value> value) { freeOnPool(std::move(value)); }
    static constexpr typename Element<Value>::Retire retire =
        data == StreamData::moved ? &freeLater : nullptr;
};

// The value follows the task: loading until it ends, then data or error.
template <typename T>
struct FutureKind {
    using Value = AsyncValue<T>;
    using Result = QCoro::Task<T>;
    using NotifierType = void;
    static Value run(const std::function<QCoro::Task<T>(Ref&)>& build, Ref& ref,
                     Element<Value>& element, const Value* previous) {
        try {
            settle(build(ref), ref.shared_from_this(), &element);
        } catch (...) {
            return Value::error(std::current_exception());
        }
        return previous ? previous->reloading() : Value::loading();
    }

    // Detached: runs to its end on its own, and touches the element only while
    // the Ref it was started for is still the element's current one.
    static QCoro::Task<> settle(QCoro::Task<T> task, std::shared_ptr<Ref> ref,
                                Element<Value>* element) {
        Value outcome;
        try {
            outcome = Value::data(co_await std::move(task));
        } catch (...) {
            outcome = Value::error(std::current_exception());
        }
        if (!ref->mounted()) co_return;
        try {
            element->setValue(*ref, std::move(outcome));
        } catch (const std::exception& e) {
            qWarning("[ProviderContainer] a listener failed: %s", e.what());
        }
    }
};

template <typename Kind>
class KindElement final : public Element<typename Kind::Value> {
public:
    using Value = typename Kind::Value;
    using Build = std::function<typename Kind::Result(Ref&)>;
    KindElement(ContainerCore& core, ProviderOptions options, Build build)
        : Element<Value>(core, options), _build(std::move(build)) {}

protected:
    Value run(Ref& ref, const Value* previous) override {
        return Kind::run(_build, ref, *this, previous);
    }

private:
    Build _build;
};

template <typename Kind>
class BasicProvider {
public:
    using Value = typename Kind::Value;
    using NotifierType = typename Kind::NotifierType;
    using Build = std::function<typename Kind::Result(Ref&)>;

    explicit BasicProvider(Build build, ProviderOptions options = {})
        : _build(std::move(build)), _options(options) {}
    BasicProvider(const BasicProvider&) = delete;
    BasicProvider& operator=(const BasicProvider&) = delete;

    std::shared_ptr<Element<Value>> element(ContainerCore& core, bool create) const {
        return core.element<Value>(this, create, [&] {
            const Build* custom = core.overrideFor<Build>(this);
            return std::make_shared<KindElement<Kind>>(core, _options, custom ? *custom : _build);
        });
    }

private:
    Build _build;
    ProviderOptions _options;
};

template <typename Kind, typename Arg>
class BasicFamily;

// One member of a family: a provider keyed by the family and its argument.
template <typename Kind, typename Arg>
class FamilyMember {
public:
    using Value = typename Kind::Value;
    using NotifierType = typename Kind::NotifierType;

    FamilyMember(const BasicFamily<Kind, Arg>* family, Arg arg)
        : _family(family), _arg(std::move(arg)) {}

    std::shared_ptr<Element<Value>> element(ContainerCore& core, bool create) const {
        return _family->element(core, _arg, create);
    }
    const Arg& arg() const { return _arg; }

private:
    const BasicFamily<Kind, Arg>* _family;
    Arg _arg;
};

// Providers keyed by an argument (ordered with <): one value per argument.
template <typename Kind, typename Arg>
class BasicFamily {
public:
    using Value = typename Kind::Value;
    using Build = std::function<typename Kind::Result(Ref&, const Arg&)>;

    explicit BasicFamily(Build build, ProviderOptions options = {})
        : _build(std::move(build)), _options(options) {}
    BasicFamily(const BasicFamily&) = delete;
    BasicFamily& operator=(const BasicFamily&) = delete;

    FamilyMember<Kind, Arg> operator()(Arg arg) const {
        return FamilyMember<Kind, Arg>(this, std::move(arg));
    }

    std::shared_ptr<Element<Value>> element(ContainerCore& core, const Arg& arg,
                                            bool create) const {
        return core.member<Arg, Value>(this, arg, create, [&] {
            const Build* custom = core.overrideFor<Build>(this);
            Build build = custom ? *custom : _build;
            return std::make_shared<KindElement<Kind>>(
                core, _options,
                [build = std::move(build), arg](Ref& ref) { return build(ref, arg); });
        });
    }
    std::vector<std::shared_ptr<ElementBase>> members(ContainerCore& core) const {
        return core.members(this);
    }

private:
    Build _build;
    ProviderOptions _options;
};

}  // namespace detail

// A value computed from a function of the Ref.
template <typename T>
class Provider : public detail::BasicProvider<detail::ValueKind<T>> {
public:
    using detail::BasicProvider<detail::ValueKind<T>>::BasicProvider;
};

// The events of a stream, as AsyncValue<T>; the stream is listened to while the value lives.
template <typename T>
class StreamProvider : public detail::BasicProvider<detail::StreamKind<T>> {
public:
    using detail::BasicProvider<detail::StreamKind<T>>::BasicProvider;
};

// The outcome of a task, as AsyncValue<T>.
template <typename T>
class FutureProvider : public detail::BasicProvider<detail::FutureKind<T>> {
public:
    using detail::BasicProvider<detail::FutureKind<T>>::BasicProvider;
};

template <typename Arg, typename T>
class ProviderFamily : public detail::BasicFamily<detail::ValueKind<T>, Arg> {
public:
    using detail::BasicFamily<detail::ValueKind<T>, Arg>::BasicFamily;
};

// A family of stream providers; with StreamData::moved, each value takes the
// stream's data instead of a copy of it (see StreamData).
template <typename Arg, typename T, StreamData data = StreamData::copied>
class StreamProviderFamily : public detail::BasicFamily<detail::StreamKind<T, data>, Arg> {
public:
    using detail::BasicFamily<detail::StreamKind<T, data>, Arg>::BasicFamily;
};

template <typename Arg, typename T>
class FutureProviderFamily : public detail::BasicFamily<detail::FutureKind<T>, Arg> {
public:
    using detail::BasicFamily<detail::FutureKind<T>, Arg>::BasicFamily;
};

}  // namespace vornex
