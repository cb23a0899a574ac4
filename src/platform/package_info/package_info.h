#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include "platform/plugins/plugin_registry.h"

namespace vornex::platform {

// What the platform tells of the running application.
struct PackageInfoData {
    QString version;
    QString buildNumber;

    bool operator==(const PackageInfoData&) const = default;
};

// The platform's application version information (the host's plug-in of
// that kind). Not the app's own version channel, which the host leaves
// unanswered: the two may tell different versions.
class PackageInfo {
public:
    virtual ~PackageInfo() = default;

    virtual QCoro::Task<PackageInfoData> fromPlatform() = 0;
};

// The desktop host's plug-in: answers the version and build number it was
// made with, as a task and on its channel ("getAll" gives a map of
// "version" and "buildNumber").
class HostPackageInfo : public Plugin, public PackageInfo {
public:
    explicit HostPackageInfo(PackageInfoData info, QObject* parent = nullptr);

    QString channel() const override;
    MethodResult invoke(const QString& method, const QVariant& arguments) override;
    QCoro::Task<PackageInfoData> fromPlatform() override;

private:
    PackageInfoData _info;
};

}  // namespace vornex::platform
