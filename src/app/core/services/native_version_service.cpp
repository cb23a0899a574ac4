#include "core/services/native_version_service.h"

#include "platform/plugins/channels.h"
#include "platform/plugins/plugin_registry.h"

namespace vornex {
namespace {

const platform::PluginRegistry* plugins = nullptr;

// The channel's answer when it is text; the default for anything else,
// including a channel or method nobody answers.
QString askHost(const char* method, const QString& fallback) {
    if (!plugins) return fallback;
    platform::MethodResult answer;
    try {
        answer = plugins->invoke(QString::fromLatin1(platform::channels::version),
                                 QString::fromLatin1(method));
    } catch (...) {
        return fallback;
    }
    if (!answer.isSuccess() || answer.value.typeId() != QMetaType::QString) return fallback;
    return answer.value.toString();
}

}  // namespace

QCoro::Task<QString> NativeVersionService::getVersion() {
    co_return askHost("getVersion", QStringLiteral("1.0.0"));
}

QCoro::Task<QString> NativeVersionService::getBuildNumber() {
    co_return askHost("getBuildNumber", QStringLiteral("1"));
}

void NativeVersionService::setPluginRegistry(const platform::PluginRegistry* registry) {
    plugins = registry;
}

}  // namespace vornex
