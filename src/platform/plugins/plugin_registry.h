#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace vornex::platform {

// The answer of a method call on a channel. A channel or method nobody
// implements answers NotImplemented, and callers fall back to their defaults.
struct MethodResult {
    enum class Status { Success, Error, NotImplemented };

    Status status = Status::NotImplemented;
    QVariant value;
    QString errorCode;
    QString errorMessage;

    static MethodResult success(QVariant value = {}) {
        return {Status::Success, std::move(value), {}, {}};
    }
    static MethodResult error(QString code, QString message = {}) {
        return {Status::Error, {}, std::move(code), std::move(message)};
    }
    static MethodResult notImplemented() { return {}; }

    bool isSuccess() const { return status == Status::Success; }
    bool isNotImplemented() const { return status == Status::NotImplemented; }
};

// A native plug-in: answers the channel of its kind. Typed services are reached
// by casting the plug-in found under a channel (see PluginRegistry::get).
class Plugin : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString channel() const = 0;
    virtual MethodResult invoke(const QString& method, const QVariant& arguments);
};

// Owns the registered plug-ins for the life of the window, in registration order.
class PluginRegistry {
public:
    PluginRegistry();
    ~PluginRegistry();
    PluginRegistry(const PluginRegistry&) = delete;
    PluginRegistry& operator=(const PluginRegistry&) = delete;

    // A second plug-in for a channel replaces the first.
    void registerPlugin(std::unique_ptr<Plugin> plugin);

    Plugin* find(const QString& channel) const;

    template <typename T>
    T* get(const QString& channel) const {
        return dynamic_cast<T*>(find(channel));
    }

    MethodResult invoke(const QString& channel, const QString& method,
                        const QVariant& arguments = {}) const;

    QStringList channels() const;

private:
    std::vector<std::unique_ptr<Plugin>> _plugins;
};

}  // namespace vornex::platform
