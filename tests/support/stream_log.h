#pragma once

#include <QTest>
#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/async/stream.h"
#include "platform/firebase/firebase_exception.h"

namespace vornex::test {

// Everything a stream delivers, in order, while it is listened to.
template <typename T>
class StreamLog {
public:
    struct Event {
        std::optional<T> value;
        QString error;  // the FirebaseException's code, else the failure's text
        bool done = false;
    };

    explicit StreamLog(const Stream<T>& stream)
        : _subscription(stream.listen(
              [this](const T& value) {
                  events.push_back({value, {}, false});
              },
              [this](const std::exception_ptr& error) {
                  events.push_back({std::nullopt, textOf(error), false});
              },
              [this] {
                  events.push_back({std::nullopt, {}, true});
              })) {}
    StreamLog(const StreamLog&) = delete;
    StreamLog& operator=(const StreamLog&) = delete;

    // Waits for the n-th event (counting from 1); false when it never comes.
    bool waitFor(size_t n) {
        return QTest::qWaitFor([&] { return events.size() >= n; }, 5000);
    }
    // The n-th event's value (counting from 1), once it has come.
    const T& value(size_t n) {
        if (!waitFor(n)) throw std::runtime_error("no such event arrived");
        if (!events[n - 1].value) throw std::runtime_error("the event is no value");
        return *events[n - 1].value;
    }
    void cancel() { _subscription.cancel(); }

    std::vector<Event> events;

private:
    static QString textOf(const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const firebase::FirebaseException& e) {
            return e.code();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }

    Subscription _subscription;
};

}  // namespace vornex::test
