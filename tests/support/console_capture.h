/*
 * Diverts Qt's process-wide message handler into a list through one static slot, so one capture
 * may live at a time.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace vornex::test {

// Collects every line written to the debug console (qDebug, qWarning, ...)
// while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() : _previous(qInstallMessageHandler(&handle)) { active() = this; }
    ~ConsoleCapture() {
        // Cleared before the handler is restored, so that a message in between finds no capture
        // rather than a dying one.
        active() = nullptr;
        qInstallMessageHandler(_previous);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    QStringList lines;

private:
    static ConsoleCapture*& active() {
        static ConsoleCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (active()) active()->lines << message;
    }

    QtMessageHandler _previous;
};

}  // namespace vornex::test
