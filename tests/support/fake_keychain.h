#pragma once

#include <QHash>
#include <deque>

#include "platform/secure_storage/keychain_secure_storage.h"

namespace vornex::test {

// A keychain in memory whose next answers can be scripted.
class FakeKeychain : public platform::Keychain {
public:
    using Kind = platform::KeychainAnswer::Kind;

    QHash<QString, QString> values;
    // Answers given instead of doing the work, one per request, in order.
    std::deque<Kind> scripted;
    // Given to every request once the script is used up; done: do the work.
    Kind always = Kind::done;

    QCoro::Task<platform::KeychainAnswer> read(QString key) override {
        if (auto failure = next()) co_return *failure;
        if (!values.contains(key)) co_return {Kind::notFound, {}};
        co_return {Kind::done, values.value(key)};
    }
    QCoro::Task<platform::KeychainAnswer> write(QString key, QString value) override {
        if (auto failure = next()) co_return *failure;
        values.insert(key, value);
        co_return {Kind::done, {}};
    }
    QCoro::Task<platform::KeychainAnswer> remove(QString key) override {
        if (auto failure = next()) co_return *failure;
        if (!values.remove(key)) co_return {Kind::notFound, {}};
        co_return {Kind::done, {}};
    }

private:
    std::optional<platform::KeychainAnswer> next() {
        Kind kind = always;
        if (!scripted.empty()) {
            kind = scripted.front();
            scripted.pop_front();
        }
        if (kind == Kind::done) return std::nullopt;
        return platform::KeychainAnswer{kind, kind == Kind::noKeychain
                                                  ? QStringLiteral("No keychain service")
                                                  : QStringLiteral("Keychain locked")};
    }
};

}  // namespace vornex::test
