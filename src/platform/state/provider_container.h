#pragma once

#include <algorithm>
#include <chrono>
#include <concepts>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/async/clock.h"
#include "platform/async/subscription.h"

class QObject;

namespace vornex {

// The reactive state container. A provider is a global definition (see
// provider.h and notifier.h); its value lives in a ProviderContainer, one value
// per container, built on first read or watch and kept until it is invalidated
// (or, for an auto-dispose provider, until nothing watches it any more).
//
// Telling watchers. After a provider gets a new value (a notifier's setState, a
// stream or future event, a rebuild) its listeners are called at once, in the
// order they subscribed, with (previous, next), and the providers that watch it
// are rebuilt: at once when someone listens to them, else on their next read.
// A new value that compares equal (==) to the previous one notifies nobody and
// rebuilds nothing, unless the provider was defined with `alwaysNotify`. A
// value type without == always notifies.
//
// Everything runs on the thread that owns the container; listeners must not
// throw.

class ProviderContainer;
class Ref;

struct ProviderOptions {
    // Disposed when its last listener or watching provider goes, unless a
    // keep-alive link (Ref::keepAlive, Ref::keepAliveFor) holds it. A value
    // that was only read goes once the event loop turns.
    bool autoDispose = false;
    // Tells listeners of every new value, even one equal to the last.
    bool alwaysNotify = false;
};

struct ListenOptions {
    // Calls the listener at once with (nullptr, current value).
    bool fireImmediately = false;
};

enum class StreamData;

namespace detail {

class ContainerCore;
template <typename, StreamData>
struct StreamKind;
template <typename>
struct FutureKind;
template <typename>
struct NotifierKind;

// The container's record of one provider (or one family member).
class ElementBase : public std::enable_shared_from_this<ElementBase> {
public:
    ElementBase(ContainerCore& core, ProviderOptions options);
    virtual ~ElementBase();
    ElementBase(const ElementBase&) = delete;
    ElementBase& operator=(const ElementBase&) = delete;

    // Builds the value when it has none or a provider it watches changed.
    void ensureFresh();
    // Disposes the value; it is built again on the next read, at once when listened.
    void invalidate();
    // Ends the element for good and removes it from its container.
    void dispose();
    // An auto-dispose element that was only read is checked once the event loop turns.
    void afterRead();

    void addDependent(ElementBase* dependent);
    void removeDependent(ElementBase* dependent);
    bool isBuilding() const { return _building; }
    bool isCurrent(const Ref& ref) const;
    void* object() const;
    int buildOrder() const { return _buildOrder; }
    bool isDisposed() const { return _disposed; }
    void checkUnwatched();

    std::function<void()> detach;

protected:
    void listenerAdded();
    void listenerRemoved();
    void markDependentsDirty();
    void flushCore();

    virtual void runBuild(Ref& ref) = 0;
    virtual void commitBuild() = 0;
    virtual void dropValue() = 0;

private:
    void rebuild();
    void markDirty();
    void markMaybeDirty();
    void enqueue();
    void watcherGained();
    bool hasWatchers() const { return _listeners > 0 || !_dependents.empty(); }

    ContainerCore* _core;
    ProviderOptions _options;
    std::shared_ptr<Ref> _ref;  // the current instance, mounted while built
    std::set<ElementBase*> _dependents;
    int _listeners = 0;
    int _buildOrder = 0;
    bool _built = false;
    bool _dirty = false;       // a provider it watches changed
    bool _maybeDirty = false;  // a provider further up changed; its own inputs may not have
    bool _building = false;
    bool _disposed = false;
    bool _cancelled = false;  // the onCancel hooks ran and no watcher came back yet

    template <typename>
    friend class Element;
};

template <typename V>
class Element : public ElementBase {
public:
    using ElementBase::ElementBase;
    using Listener = std::function<void(const V* previous, const V& next)>;

    const V& value() const { return *_value; }

    // What a replaced value is handed to, after the listeners were told.
    using Retire = void (*)(std::shared_ptr<const V>);

    // A new value from the instance `from`; ignored once that instance is gone.
    // The value it replaces goes here, or through `retire` when one is given.
    void setValue(const Ref& from, V next, Retire retire = nullptr) {
        if (!isCurrent(from)) return;
        auto value = std::make_shared<const V>(std::move(next));
        if (isBuilding()) {
            _pending = std::move(value);
            return;
        }
        auto previous = std::exchange(_value, std::move(value));
        publish(previous);
        if (retire && previous) retire(std::move(previous));
        previous.reset();
        flushCore();
    }

    Subscription addListener(Listener listener) {
        auto entry = std::make_shared<Entry>(Entry{std::move(listener), true});
        _entries.push_back(entry);
        listenerAdded();
        return Subscription([weak = weak_from_this(), entry] {
            entry->active = false;
            auto self = weak.lock();
            if (!self) return;
            auto& entries = static_cast<Element&>(*self)._entries;
            auto it = std::find(entries.begin(), entries.end(), entry);
            if (it == entries.end()) return;
            entries.erase(it);
            self->listenerRemoved();
        });
    }

protected:
    virtual V run(Ref& ref, const V* previous) = 0;

private:
    struct Entry {
        Listener callback;
        bool active;
    };

    void runBuild(Ref& ref) override {
        _pending.reset();
        V result = run(ref, _value.get());
        _result =
            _pending ? std::exchange(_pending, {}) : std::make_shared<const V>(std::move(result));
    }
    void commitBuild() override {
        const auto previous = std::exchange(_value, std::exchange(_result, {}));
        publish(previous);
    }
    void dropValue() override { _value.reset(); }

    void publish(const std::shared_ptr<const V>& previous) {
        const auto next = _value;
        if (!previous || !shouldNotify(*previous, *next)) return;
        markDependentsDirty();
        const auto entries = _entries;
        for (const auto& entry : entries) {
            // A listener set a newer value; everyone has been told of that one.
            if (_value != next) break;
            if (entry->active) entry->callback(previous.get(), *next);
        }
    }

    bool shouldNotify(const V& previous, const V& next) const {
        if (_options.alwaysNotify) return true;
        if constexpr (std::equality_comparable<V>) {
            return !(previous == next);
        } else {
            return true;
        }
    }

    std::shared_ptr<const V> _value;
    std::shared_ptr<const V> _result;
    std::shared_ptr<const V> _pending;  // set during the build (a future that completed at once)
    std::vector<std::shared_ptr<Entry>> _entries;
};

struct FamilyStoreBase {
    virtual ~FamilyStoreBase() = default;
    virtual std::vector<std::shared_ptr<ElementBase>> all() const = 0;
};

template <typename Arg>
struct FamilyStore final : FamilyStoreBase {
    std::map<Arg, std::shared_ptr<ElementBase>> members;
    std::vector<std::shared_ptr<ElementBase>> all() const override {
        std::vector<std::shared_ptr<ElementBase>> out;
        for (const auto& [arg, element] : members) out.push_back(element);
        return out;
    }
};

class ContainerCore {
public:
    ContainerCore(Clock& clock, ProviderContainer& owner);
    ~ContainerCore();

    Clock& clock() const { return _clock; }
    ProviderContainer& owner() const { return _owner; }

    template <typename V, typename Make>
    std::shared_ptr<Element<V>> element(const void* key, bool create, Make make) {
        if (auto it = _elements.find(key); it != _elements.end()) {
            return std::static_pointer_cast<Element<V>>(it->second);
        }
        if (!create) return nullptr;
        std::shared_ptr<Element<V>> element = make();
        _elements.emplace(key, element);
        element->detach = [this, key] { _elements.erase(key); };
        return element;
    }

    template <typename Arg, typename V, typename Make>
    std::shared_ptr<Element<V>> member(const void* family, const Arg& arg, bool create, Make make) {
        auto it = _families.find(family);
        if (it == _families.end()) {
            if (!create) return nullptr;
            it = _families.emplace(family, std::make_unique<FamilyStore<Arg>>()).first;
        }
        auto* store = static_cast<FamilyStore<Arg>*>(it->second.get());
        if (auto m = store->members.find(arg); m != store->members.end()) {
            return std::static_pointer_cast<Element<V>>(m->second);
        }
        if (!create) return nullptr;
        std::shared_ptr<Element<V>> element = make();
        store->members.emplace(arg, element);
        element->detach = [store, arg] { store->members.erase(arg); };
        return element;
    }

    std::vector<std::shared_ptr<ElementBase>> members(const void* family) const;

    template <typename Build>
    const Build* overrideFor(const void* key) const {
        auto it = _overrides.find(key);
        return it == _overrides.end() ? nullptr : static_cast<const Build*>(it->second.get());
    }
    template <typename Build>
    void setOverride(const void* key, Build build) {
        _overrides[key] = std::make_shared<Build>(std::move(build));
    }

    void enqueue(std::weak_ptr<ElementBase> element);
    // Rebuilds the listened providers that went stale; never while a provider builds.
    void flush();
    void postCheck(std::weak_ptr<ElementBase> element);
    void teardown();
    bool tearingDown() const { return _tearingDown; }
    int nextBuildOrder() { return ++_builds; }
    void enterBuild() { ++_buildDepth; }
    void leaveBuild() { --_buildDepth; }

private:
    Clock& _clock;
    ProviderContainer& _owner;
    std::map<const void*, std::shared_ptr<ElementBase>> _elements;
    std::map<const void*, std::unique_ptr<FamilyStoreBase>> _families;
    std::map<const void*, std::shared_ptr<void>> _overrides;
    std::deque<std::weak_ptr<ElementBase>> _stale;
    std::unique_ptr<QObject> _context;  // queued checks die with the container
    int _builds = 0;
    int _buildDepth = 0;
    bool _flushing = false;
    bool _tearingDown = false;
};

}  // namespace detail

template <typename P>
concept ProviderHandle = requires(const P& p, detail::ContainerCore& core) {
    typename P::Value;
    typename P::NotifierType;
    {p.element(core, true)};
};

template <typename F>
concept FamilyHandle = requires(const F& f, detail::ContainerCore& core) {
    {f.members(core)};
};

// What a provider's build (and its notifier) sees of the container: one Ref per
// built value, unmounted when that value is disposed. Work that may outlive the
// build keeps `ref.shared_from_this()` rather than the reference, and tests
// mounted() after each suspension.
class Ref : public std::enable_shared_from_this<Ref> {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // The provider's value; this one is rebuilt when it changes.
    template <ProviderHandle P>
    typename P::Value watch(const P& provider);
    // The provider's value, without depending on it.
    template <ProviderHandle P>
    typename P::Value read(const P& provider);
    template <ProviderHandle P>
    typename P::NotifierType& notifier(const P& provider);
    // Calls the listener on each change of the provider until this value is disposed.
    template <ProviderHandle P>
    void listen(
        const P& provider,
        std::function<void(const typename P::Value* previous, const typename P::Value& next)>
            listener,
        ListenOptions options = {});
    template <typename P>
    void invalidate(const P& providerOrFamily);
    // Disposes this value; it is built again on its next read.
    void invalidateSelf();

    // Runs when this value is disposed (invalidated, rebuilt, auto-disposed, container destroyed).
    void onDispose(std::function<void()> hook);
    // Holds an auto-dispose value while no one watches it, until the link is cancelled.
    [[nodiscard]] Subscription keepAlive();
    // Keeps an auto-dispose value for `grace` after its last watcher went (or after
    // a read that nobody watched); a watcher coming back within it finds the same value.
    void keepAliveFor(std::chrono::milliseconds grace);

    // False once this value is disposed; a coroutine of a provider tests it after each suspension.
    bool mounted() const { return _mounted; }
    Clock& clock() const;
    ProviderContainer& container() const;

private:
    friend class detail::ElementBase;
    template <typename, StreamData>
    friend struct detail::StreamKind;
    template <typename>
    friend struct detail::FutureKind;
    template <typename>
    friend struct detail::NotifierKind;

    Ref(detail::ContainerCore& core, detail::ElementBase* element)
        : _core(&core), _element(element) {}
    void requireMounted() const;
    void unmount();
    void keep(Subscription subscription) { _subscriptions.push_back(std::move(subscription)); }
    void hold(std::shared_ptr<void> object) { _object = std::move(object); }

    detail::ContainerCore* _core;
    detail::ElementBase* _element;
    bool _mounted = true;
    int _keepAlive = 0;
    std::vector<std::shared_ptr<detail::ElementBase>> _deps;
    std::vector<std::function<void()>> _onDispose;
    std::vector<std::function<void()>> _onCancel;
    std::vector<std::function<void()>> _onResume;
    std::vector<Subscription> _subscriptions;
    std::shared_ptr<void> _object;  // the notifier, destroyed last
};

class ProviderContainer {
public:
    explicit ProviderContainer(Clock& clock = Clock::system());
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    // The provider's value (a copy), built if needed.
    template <ProviderHandle P>
    typename P::Value read(const P& provider) {
        auto element = provider.element(*_core, true);
        element->ensureFresh();
        element->afterRead();
        typename P::Value value = element->value();
        _core->flush();
        return value;
    }

    // The notifier of a notifier provider, built if needed. Ask again rather than
    // keep it: invalidation, a change of a watched provider or auto-dispose replace it.
    template <ProviderHandle P>
    typename P::NotifierType& notifier(const P& provider) {
        static_assert(!std::is_void_v<typename P::NotifierType>, "not a notifier provider");
        auto element = provider.element(*_core, true);
        element->ensureFresh();
        element->afterRead();
        auto* notifier = static_cast<typename P::NotifierType*>(element->object());
        _core->flush();
        return *notifier;
    }

    // Calls onChange with each new value. Keeps an auto-dispose provider alive.
    template <ProviderHandle P>
    [[nodiscard]] Subscription watch(const P& provider,
                                     std::function<void(const typename P::Value&)> onChange) {
        return listen(provider, [onChange = std::move(onChange)](const auto*, const auto& next) {
            onChange(next);
        });
    }

    // Calls the listener with (previous, next) on each change; previous is null
    // only for fireImmediately. Keeps an auto-dispose provider alive.
    template <ProviderHandle P>
    [[nodiscard]] Subscription listen(
        const P& provider,
        std::function<void(const typename P::Value* previous, const typename P::Value& next)>
            listener,
        ListenOptions options = {}) {
        auto element = provider.element(*_core, true);
        auto callback = listener;
        Subscription subscription = element->addListener(std::move(listener));
        element->ensureFresh();
        if (options.fireImmediately) callback(nullptr, element->value());
        _core->flush();
        return subscription;
    }

    // Disposes the value (its onDispose hooks run now); it is built again on the
    // next read, or at once when someone listens to it.
    template <ProviderHandle P>
    void invalidate(const P& provider) {
        if (auto element = provider.element(*_core, false)) element->invalidate();
        _core->flush();
    }
    // Every member of the family.
    template <FamilyHandle F>
    void invalidate(const F& family) {
        for (const auto& member : family.members(*_core)) member->invalidate();
        _core->flush();
    }

    // Builds the provider (or every member of the family) with `build` instead of
    // its own, from its next build on. For tests: fakes behind real providers.
    template <typename P>
    void overrideWith(const P& providerOrFamily, typename P::Build build) {
        _core->setOverride(static_cast<const void*>(&providerOrFamily), std::move(build));
    }

    // Whether the provider has a value in this container.
    template <ProviderHandle P>
    bool exists(const P& provider) {
        return provider.element(*_core, false) != nullptr;
    }

    Clock& clock() const { return _core->clock(); }

private:
    std::unique_ptr<detail::ContainerCore> _core;
};

template <ProviderHandle P>
typename P::Value Ref::watch(const P& provider) {
    requireMounted();
    auto element = provider.element(*_core, true);
    if (element.get() == _element) throw std::logic_error("A provider cannot watch itself");
    if (std::find(_deps.begin(), _deps.end(), element) == _deps.end()) {
        _deps.push_back(element);
        element->addDependent(_element);
    }
    element->ensureFresh();
    typename P::Value value = element->value();
    _core->flush();
    return value;
}

template <ProviderHandle P>
typename P::Value Ref::read(const P& provider) {
    requireMounted();
    return container().read(provider);
}

template <ProviderHandle P>
typename P::NotifierType& Ref::notifier(const P& provider) {
    requireMounted();
    return container().notifier(provider);
}

template <ProviderHandle P>
void Ref::listen(
    const P& provider,
    std::function<void(const typename P::Value* previous, const typename P::Value& next)> listener,
    ListenOptions options) {
    requireMounted();
    keep(container().listen(provider, std::move(listener), options));
}

template <typename P>
void Ref::invalidate(const P& providerOrFamily) {
    requireMounted();
    container().invalidate(providerOrFamily);
}

}  // namespace vornex
