#pragma once

#include <memory>
#include <stdexcept>

#include "platform/async/alive_token.h"
#include "platform/state/provider.h"

namespace vornex {

// Holds an immutable state and replaces it whole:
//
//     struct CounterState { int count = 0; bool operator==(const CounterState&) const = default; };
//     class CounterNotifier : public Notifier<CounterState> {
//     public:
//         void increment() { setState({state().count + 1}); }
//     protected:
//         CounterState build() override { return {}; }
//     };
//     inline const NotifierProvider<CounterNotifier> counterProvider;
//
//     container.notifier(counterProvider).increment();
//
// A notifier lives as long as its provider's value: each build makes a new one
// (after invalidate, or when a provider its build watched changed), and the old
// one is destroyed once its onDispose hooks ran. A coroutine of a notifier takes
// aliveToken() before it suspends and does nothing when it resumes dead.
template <typename S>
class Notifier {
public:
    using State = S;

    Notifier() = default;
    virtual ~Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    // The current state; not available inside build().
    const S& state() const {
        if (_element->isBuilding())
            throw std::logic_error("A notifier's state is read inside its build()");
        return _element->value();
    }

    // Replaces the state and tells the watchers (the equal-value rule is in
    // provider_container.h). Inside build() it replaces what build() returns.
    // Does nothing once the notifier is disposed.
    void setState(S next) { _element->setValue(*_ref, std::move(next)); }

protected:
    // The initial state. ref().watch() here makes the notifier follow that provider.
    virtual S build() = 0;
    Ref& ref() const { return *_ref; }
    AliveToken aliveToken() const { return _alive.token(); }

private:
    template <typename>
    friend struct detail::NotifierKind;

    Ref* _ref = nullptr;
    detail::Element<S>* _element = nullptr;
    AliveGuard _alive;
};

namespace detail {

template <typename N>
struct NotifierKind {
    using Value = typename N::State;
    using Result = std::unique_ptr<N>;
    using NotifierType = N;
    static Value run(const std::function<std::unique_ptr<N>(Ref&)>& build, Ref& ref,
                     Element<Value>& element, const Value*) {
        std::unique_ptr<N> made = build(ref);
        Notifier<Value>& notifier = *made;
        notifier._ref = &ref;
        notifier._element = &element;
        ref.hold(std::shared_ptr<void>(std::move(made)));
        return notifier.build();
    }
};

}  // namespace detail

// The provider of a notifier N (derived from Notifier<N::State>); its value is
// N's state, container.notifier() gives N. Made with N's default constructor
// unless a factory is given (a fake in tests, collaborators from the Ref).
template <typename N>
class NotifierProvider : public detail::BasicProvider<detail::NotifierKind<N>> {
    using Base = detail::BasicProvider<detail::NotifierKind<N>>;

public:
    explicit NotifierProvider(ProviderOptions options = {})
        : Base([](Ref&) { return std::make_unique<N>(); }, options) {}
    explicit NotifierProvider(typename Base::Build factory, ProviderOptions options = {})
        : Base(std::move(factory), options) {}
};

// One notifier per argument, made with N(arg) unless a factory is given.
template <typename Arg, typename N>
class NotifierProviderFamily : public detail::BasicFamily<detail::NotifierKind<N>, Arg> {
    using Base = detail::BasicFamily<detail::NotifierKind<N>, Arg>;

public:
    explicit NotifierProviderFamily(ProviderOptions options = {})
        : Base([](Ref&, const Arg& arg) { return std::make_unique<N>(arg); }, options) {}
    explicit NotifierProviderFamily(typename Base::Build factory, ProviderOptions options = {})
        : Base(std::move(factory), options) {}
};

}  // namespace vornex
