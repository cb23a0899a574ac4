#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

namespace vornex {

// Tells a coroutine (or a late callback) whether its owner still lives, so
// work that resumes after a screen or a notifier is gone does nothing:
//
//     const AliveToken alive = _alive.token();   // or AliveToken(this) in a QObject
//     auto reply = co_await api.fetch();
//     if (!alive) co_return;
//     apply(reply);
//
// Take the token before the first suspension; test it after every one.
class AliveToken {
public:
    AliveToken() = default;  // never alive
    // Alive while the object lives.
    explicit AliveToken(const QObject* owner)
        : _object(const_cast<QObject*>(owner)), _isObject(true) {}

    bool isAlive() const { return _isObject ? !_object.isNull() : !_flag.expired(); }
    explicit operator bool() const { return isAlive(); }

private:
    friend class AliveGuard;
    explicit AliveToken(std::weak_ptr<const void> flag) : _flag(std::move(flag)) {}

    std::weak_ptr<const void> _flag;
    QPointer<QObject> _object;
    bool _isObject = false;
};

// A member of an owner that is not a QObject; its tokens die with it. A copy
// of the owner is a new owner, with tokens of its own.
class AliveGuard {
public:
    AliveGuard() = default;
    AliveGuard(const AliveGuard&) {}
    AliveGuard& operator=(const AliveGuard&) { return *this; }

    AliveToken token() const { return AliveToken(std::weak_ptr<const void>(_flag)); }

private:
    std::shared_ptr<const int> _flag = std::make_shared<const int>(0);
};

}  // namespace vornex
