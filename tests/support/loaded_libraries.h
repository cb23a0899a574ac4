#pragma once

#include <QByteArray>
#include <QFile>

namespace vornex::test {

// Whether this process has loaded a library of that name (e.g. "libvornex_images").
inline bool loaded(const QByteArray& name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains('/' + name);
}

}  // namespace vornex::test
