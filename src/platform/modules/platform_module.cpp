#include "platform/modules/platform_module.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <memory>
#include <stdexcept>

namespace vornex::platform {

namespace {

// The folder of the library (or program) this code was linked into.
QString ownFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&moduleFunction), &info) == 0 || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

QLibrary* load(const QString& baseName, QString& reason) {
    // Beside this library first, then by name: one already loaded, or one on
    // the library path.
    for (const QString& candidate : {ownFolder() + '/' + baseName, baseName}) {
        auto library = std::make_unique<QLibrary>(candidate);
        if (library->load()) return library.release();
        if (reason.isEmpty()) reason = library->errorString();
    }
    return nullptr;
}

}  // namespace

QFunctionPointer moduleFunction(const char* name, const char* function) {
    static QMutex mutex;
    static QHash<QString, QLibrary*> loaded;  // never unloaded: their code may still run
    const QMutexLocker lock(&mutex);
    const QString baseName = QStringLiteral("vornex_") + QString::fromLatin1(name);
    QLibrary* library = loaded.value(baseName);
    QString reason;
    if (!library && (library = load(baseName, reason))) loaded.insert(baseName, library);
    if (!library)
        throw std::runtime_error("The module " + baseName.toStdString() +
                                 " could not be loaded: " + reason.toStdString());
    if (QFunctionPointer found = library->resolve(function)) return found;
    throw std::runtime_error("The module " + baseName.toStdString() + " lacks " + function);
}

}  // namespace vornex::platform
