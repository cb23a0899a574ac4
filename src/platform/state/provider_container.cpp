/*
 * Keeps provider values fresh by pushing marks and pulling rebuilds. A change marks direct
 * dependents dirty and those further out maybe dirty, and queues the ones with listeners; flush()
 * or the next read then calls ensureFresh(), which rebuilds where needed. Each build gets a new
 * Ref holding its dependencies and hooks, after the old Ref is unmounted. Losing the last watcher
 * runs the cancel hooks and may dispose an auto-dispose element. Hooks and builds can re-enter
 * this code, so several methods hold a shared_ptr to the element and loop over copies.
 */
#include "platform/state/provider_container.h"

#include <QObject>
#include <QtGlobal>
#include <exception>

namespace vornex {
namespace detail {

namespace {

void warnFailure(const char* what, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        qWarning("[ProviderContainer] %s: %s", what, e.what());
    } catch (...) {
        qWarning("[ProviderContainer] %s", what);
    }
}

}  // namespace

ElementBase::ElementBase(ContainerCore& core, ProviderOptions options)
    : _core(&core), _options(options) {}

ElementBase::~ElementBase() = default;

// False for a Ref left over from an earlier build, even while the element itself lives on.
bool ElementBase::isCurrent(const Ref& ref) const {
    return !_disposed && _ref.get() == &ref && ref.mounted();
}

void* ElementBase::object() const {
    return _ref ? _ref->_object.get() : nullptr;
}

void ElementBase::ensureFresh() {
    if (_disposed) throw std::logic_error("A provider was used after its container was destroyed");
    if (_building) throw std::logic_error("A provider depends on itself");
    if (!_built || _dirty) return rebuild();
    // Maybe dirty means only something further up changed. With A watched by B and B by C, a
    // change in A makes B dirty and C maybe dirty; C first refreshes B, and rebuilds only if B
    // then marks it dirty.
    if (!_maybeDirty) return;
    const auto self = shared_from_this();
    const auto deps = _ref->_deps;
    for (const auto& dep : deps) {
        dep->ensureFresh();
        if (_dirty) break;  // that dependency changed and told us
    }
    if (_dirty) return rebuild();
    _maybeDirty = false;
}

void ElementBase::rebuild() {
    const auto self = shared_from_this();
    std::vector<std::shared_ptr<ElementBase>> oldDeps;
    if (_ref) {
        _ref->unmount();
        oldDeps = std::move(_ref->_deps);
    }
    _ref = std::shared_ptr<Ref>(new Ref(*_core, this));
    // Cleared before the build, not after, so that a mark made while it runs survives to the check
    // at the end.
    _dirty = _maybeDirty = _cancelled = false;
    _building = true;
    _core->enterBuild();
    std::exception_ptr failure;
    try {
        runBuild(*_ref);
    } catch (...) {
        failure = std::current_exception();
    }
    _core->leaveBuild();
    _building = false;

    // Drop the edges to providers the new build no longer watches; keeping them
    // until now spares an auto-dispose dependency that is watched again.
    for (const auto& dep : oldDeps) {
        // If the old build watched A and B and the new one B and C, only A loses this dependent.
        if (std::find(_ref->_deps.begin(), _ref->_deps.end(), dep) == _ref->_deps.end()) {
            dep->removeDependent(this);
        }
    }
    if (failure) {
        // The failed Ref keeps its _deps, so a later change in one of them can queue another try
        // for an element with listeners.
        _ref->unmount();
        _built = false;
        std::rethrow_exception(failure);
    }
    _built = true;
    // Taken after the build, so a dependency first built inside it has the lower number;
    // teardown() relies on this.
    _buildOrder = _core->nextBuildOrder();
    commitBuild();
    if (_dirty) enqueue();  // something it watches changed while it built
}

// Does not rebuild here. With listeners the old value stays for the next flush to compare against;
// without them it is dropped, and the next read builds anew.
void ElementBase::invalidate() {
    if (_disposed || !_built) return;
    if (_building) throw std::logic_error("A provider cannot be invalidated while it builds");
    const auto self = shared_from_this();
    _built = false;
    _ref->unmount();
    markDependentsDirty();
    if (_listeners > 0) {
        enqueue();  // listeners get (previous, rebuilt) on the next flush
        return;
    }
    dropValue();
    if (_options.autoDispose && !hasWatchers()) dispose();
}

void ElementBase::dispose() {
    if (_disposed) return;
    const auto self = shared_from_this();
    // Set before the hooks run, so a hook that leads back here returns at once.
    _disposed = true;
    _built = false;
    std::vector<std::shared_ptr<ElementBase>> deps;
    if (_ref) {
        _ref->unmount();
        deps = std::move(_ref->_deps);
    }
    if (detach) std::exchange(detach, {})();
    // Can cascade: an auto-dispose dependency that loses its last watcher here is disposed in
    // turn.
    for (const auto& dep : deps) dep->removeDependent(this);
}

void ElementBase::afterRead() {
    // The check is queued rather than made now, which gives the reader until the event loop runs
    // it to start watching.
    if (_options.autoDispose && !_disposed && !hasWatchers()) _core->postCheck(weak_from_this());
}

void ElementBase::addDependent(ElementBase* dependent) {
    if (_dependents.insert(dependent).second) watcherGained();
}

void ElementBase::removeDependent(ElementBase* dependent) {
    if (_dependents.erase(dependent) > 0) checkUnwatched();
}

void ElementBase::listenerAdded() {
    ++_listeners;
    watcherGained();
}

void ElementBase::listenerRemoved() {
    --_listeners;
    checkUnwatched();
}

// Resume hooks run only if the cancel hooks ran before, so the two alternate.
void ElementBase::watcherGained() {
    if (!_cancelled) return;
    _cancelled = false;
    if (!_ref || !_ref->mounted()) return;
    const auto hooks = _ref->_onResume;
    for (const auto& hook : hooks) hook();
}

void ElementBase::checkUnwatched() {
    if (_disposed || _core->tearingDown() || hasWatchers()) return;
    const auto self = shared_from_this();
    if (!_cancelled && _ref && _ref->mounted()) {
        _cancelled = true;
        const auto hooks = _ref->_onCancel;
        for (const auto& hook : hooks) hook();
        // A cancel hook may itself have brought a watcher back or disposed the element.
        if (hasWatchers() || _disposed) return;
    }
    const bool keptAlive = _ref && _ref->mounted() && _ref->_keepAlive > 0;
    if (_options.autoDispose && !keptAlive) dispose();
}

void ElementBase::markDependentsDirty() {
    const std::vector<ElementBase*> dependents(_dependents.begin(), _dependents.end());
    for (auto* dependent : dependents) dependent->markDirty();
}

void ElementBase::markDirty() {
    // An element that is only maybe dirty passes this test and is raised to dirty.
    if (_dirty || _disposed) return;
    _dirty = true;
    const std::vector<ElementBase*> dependents(_dependents.begin(), _dependents.end());
    for (auto* dependent : dependents) dependent->markMaybeDirty();
    enqueue();
}

void ElementBase::markMaybeDirty() {
    if (_dirty || _maybeDirty || _disposed) return;
    _maybeDirty = true;
    const std::vector<ElementBase*> dependents(_dependents.begin(), _dependents.end());
    for (auto* dependent : dependents) dependent->markMaybeDirty();
    enqueue();
}

void ElementBase::enqueue() {
    // Without listeners nothing is queued; the marks alone make the next read refresh the element.
    if (_listeners > 0) _core->enqueue(weak_from_this());
}

void ElementBase::flushCore() {
    _core->flush();
}

ContainerCore::ContainerCore(Clock& clock, ProviderContainer& owner)
    : _clock(clock), _owner(owner), _context(std::make_unique<QObject>()) {}

ContainerCore::~ContainerCore() = default;

std::vector<std::shared_ptr<ElementBase>> ContainerCore::members(const void* family) const {
    auto it = _families.find(family);
    return it == _families.end() ? std::vector<std::shared_ptr<ElementBase>>{} : it->second->all();
}

void ContainerCore::enqueue(std::weak_ptr<ElementBase> element) {
    _stale.push_back(std::move(element));
}

void ContainerCore::flush() {
    // A nested call returns, and the loop already running picks up whatever was queued meanwhile.
    if (_flushing || _buildDepth > 0 || _tearingDown) return;
    _flushing = true;
    while (!_stale.empty()) {
        auto element = _stale.front().lock();
        _stale.pop_front();
        if (!element || element->isDisposed()) continue;
        try {
            element->ensureFresh();
        } catch (...) {
            // The value stays unbuilt; its next read reports the failure.
            warnFailure("a provider failed to rebuild", std::current_exception());
        }
    }
    _flushing = false;
}

void ContainerCore::postCheck(std::weak_ptr<ElementBase> element) {
    // The context object ties the call to this core: once it is destroyed, Qt drops calls still
    // queued for it.
    QMetaObject::invokeMethod(
        _context.get(),
        [element] {
            if (auto e = element.lock()) e->checkUnwatched();
        },
        Qt::QueuedConnection);
}

void ContainerCore::teardown() {
    // From here on flush() and checkUnwatched() do nothing, so removing edges starts no cascade
    // and the sorted order holds.
    _tearingDown = true;
    std::vector<std::shared_ptr<ElementBase>> all;
    for (const auto& [key, element] : _elements) all.push_back(element);
    for (const auto& [key, store] : _families) {
        auto members = store->all();
        all.insert(all.end(), members.begin(), members.end());
    }
    // Dependents first: they were built after what they watch.
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a->buildOrder() > b->buildOrder(); });
    for (const auto& element : all) element->dispose();
    _stale.clear();
}

}  // namespace detail

void Ref::requireMounted() const {
    if (!_mounted) throw std::logic_error("The provider of this Ref was disposed");
}

void Ref::unmount() {
    if (!_mounted) return;
    // Cleared first, so a hook that tries to register another one gets the exception from
    // requireMounted().
    _mounted = false;
    const auto hooks = std::exchange(_onDispose, {});
    for (const auto& hook : hooks) hook();
    _subscriptions.clear();
    _onCancel.clear();
    _onResume.clear();
    _keepAlive = 0;
    // Goes last, so the hooks and subscriptions above can still use the held object while they
    // end.
    _object.reset();
}

void Ref::invalidateSelf() {
    requireMounted();
    _element->invalidate();
    _core->flush();
}

void Ref::onDispose(std::function<void()> hook) {
    requireMounted();
    _onDispose.push_back(std::move(hook));
}

Subscription Ref::keepAlive() {
    requireMounted();
    ++_keepAlive;
    return Subscription([weak = weak_from_this()] {
        auto self = weak.lock();
        // The handle may outlive the Ref. Unmounting has already zeroed the count, so a late
        // cancel must not lower it further.
        if (!self || !self->_mounted) return;
        if (--self->_keepAlive == 0) self->_element->checkUnwatched();
    });
}

// Takes a hold now and lets it go once the element has been unwatched for the whole grace time.
// With 5000 ms, a watcher returning after 3000 cancels the timer; otherwise the hold ends at 5000
// and checkUnwatched() may dispose the element.
void Ref::keepAliveFor(std::chrono::milliseconds grace) {
    requireMounted();
    auto link = std::make_shared<Subscription>(keepAlive());
    auto timer = std::make_shared<Subscription>();
    Clock* clock = &this->clock();
    _onCancel.push_back([clock, grace, link, timer] {
        *timer = clock->schedule(grace, [link] { link->cancel(); });
    });
    _onResume.push_back([timer] { timer->cancel(); });
    _onDispose.push_back([timer] { timer->cancel(); });
}

Clock& Ref::clock() const {
    requireMounted();
    return _core->clock();
}

ProviderContainer& Ref::container() const {
    requireMounted();
    return _core->owner();
}

ProviderContainer::ProviderContainer(Clock& clock)
    : _core(std::make_unique<detail::ContainerCore>(clock, *this)) {}

ProviderContainer::~ProviderContainer() {
    // Runs while the core is still whole, since disposing elements calls back into it.
    _core->teardown();
}

}  // namespace vornex
