/*
 * Serves one version record, fixed at construction, both as a typed task and as a map over the
 * plug-in channel.
 */
#include "platform/package_info/package_info.h"

#include <QVariantMap>

#include "platform/plugins/channels.h"

namespace vornex::platform {

HostPackageInfo::HostPackageInfo(PackageInfoData info, QObject* parent)
    : Plugin(parent), _info(std::move(info)) {}

QString HostPackageInfo::channel() const {
    return QString::fromLatin1(channels::packageInfo);
}

MethodResult HostPackageInfo::invoke(const QString& method, const QVariant& arguments) {
    // Any other method goes to the base class, which answers NotImplemented, so callers can tell
    // an unknown method from a failed one.
    if (method != QLatin1String("getAll")) return Plugin::invoke(method, arguments);
    return MethodResult::success(QVariantMap{{QStringLiteral("version"), _info.version},
                                             {QStringLiteral("buildNumber"), _info.buildNumber}});
}

QCoro::Task<PackageInfoData> HostPackageInfo::fromPlatform() {
    // A copy: GCC 12 moves a member named in co_return out of the object.
    PackageInfoData info = _info;
    co_return info;
}

}  // namespace vornex::platform
