#pragma once
// What a bench reads of a process from /proc (Linux): its CPU time and
// memory, and an idle spell's share of a core in a real event loop.

#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QString>
#include <QTimer>
#include <cstdlib>

namespace vornex::bench {

// The fields of /proc/<pid>/stat after the command's name (which may hold
// spaces): the state is field 0, the parent 1, user and system time 11 and 12.
inline QList<QByteArray> statFields(const QString& pid = QStringLiteral("self")) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

// User and system time of this process, in seconds.
inline double cpuSeconds() {
    const QList<QByteArray> fields = statFields();
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(::sysconf(_SC_CLK_TCK));
}

// A field of a process's status in MiB (VmRSS; RssAnon, the part that is no
// file's pages; RssFile); 0 when the process is gone.
inline double statusMiB(const QString& pid, const QByteArray& field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ')[0].toDouble() / 1024;
    return 0;
}

// A real event loop for a while: processEvents with a time limit never waits.
inline void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// This process's CPU time as a share of one core over `ms` of the event loop.
inline double cpuShareOver(int ms) {
    const double cpu = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    runFor(ms);
    return (cpuSeconds() - cpu) / (double(timer.elapsed()) / 1000.0);
}

// The system's load average over the last minute.
inline double loadAverage() {
    double load[1] = {0};
    ::getloadavg(load, 1);
    return load[0];
}

}  // namespace vornex::bench
