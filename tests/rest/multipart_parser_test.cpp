/*
 * Uploads a file to a real form parser in a Python child process and compares what it read with
 * what was sent. The child prints its port as its first line, then each case posts the same bytes
 * under other names and gets the parsed parts back as JSON. Without Python the test is skipped.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "support/async.h"

using namespace vornex;

namespace {

// Debian's own interpreter first: python3-werkzeug installs for it.
QString findPython() {
    for (const QString& candidate :
         {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
        // The fixed path needs the check on disk; the search gives an empty string when it finds
        // nothing.
        if (!candidate.isEmpty() && QFile::exists(candidate)) return candidate;
    }
    return {};
}

}  // namespace

// werkzeug's form parser stands for the backend's: it must read every name
// and byte the way a browser's upload would be read.
TEST(MultipartUpload, ARealFormParserReadsTheNamesAndTheExactBytes) {
    const QString python = findPython();
    if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
    QProcess server;
    server.start(python, {QStringLiteral(VORNEX_TESTS_SOURCE_DIR "/rest/multipart_echo.py")});
    // A failed ASSERT returns from the test at once, so the guard is what stops the child on every
    // way out.
    const auto stop = qScopeGuard([&] {
        server.kill();
        server.waitForFinished();
    });
    // The wait also ends when the child exits, so a script that fails at start does not use up the
    // 10 seconds. The port line is then empty and the child's error output is shown.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.canReadLine() || server.state() == QProcess::NotRunning; }, 10000));
    const QByteArray portLine = server.readLine().trimmed();
    ASSERT_FALSE(portLine.isEmpty()) << server.readAllStandardError().constData();
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/upload").arg(QString::fromLatin1(portLine)));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("source.bin"));
    QByteArray bytes;
    // The pattern repeats every 251 bytes, which fits no power-of-two block size, so a lost or
    // repeated block changes the result.
    for (int i = 0; i < 300'000; ++i) bytes.append(char(i * 31 % 251));
    // The length is given because the text holds a zero byte, which would otherwise end it before
    // "tail".
    bytes.append("\r\n--boundary-like\r\n\0tail", 24);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    struct Case {
        QByteArray field;
        QString fileName;
        QString read;  // what a browser's upload of the same name reads as
    };
    // A double quote and line breaks would break the quoted name, so they arrive as %22, %0D and
    // %0A. A percent sign and letters of other scripts arrive unchanged.
    const Case cases[] = {
        {"file", QStringLiteral("photo.jpg"), QStringLiteral("photo.jpg")},
        {"file", QStringLiteral("my drone photo.jpg"), QStringLiteral("my drone photo.jpg")},
        {"file", QStringLiteral("p.50%"), QStringLiteral("p.50%")},
        {"file", QStringLiteral("q.j\"pg"), QStringLiteral("q.j%22pg")},
        {"file", QStringLiteral("two\r\nlines.png"), QStringLiteral("two%0D%0Alines.png")},
        {"file", QStringLiteral("ड्रोन फ़ोटो.jpg"), QStringLiteral("ड्रोन फ़ोटो.jpg")},
        {"drone image", QStringLiteral("снимок.png"), QStringLiteral("снимок.png")},
    };
    platform::HttpClient client;
    for (const Case& c : cases) {
        const platform::HttpResponse reply = test::await(client.sendMultipart(
            {.url = url}, {c.field, c.fileName, "application/octet-stream", path}));
        ASSERT_EQ(reply.status, 200) << reply.body.constData();
        const Json read = Json::parse(reply.body.toStdString());
        ASSERT_EQ(read["files"].size(), 1u) << c.fileName.toStdString();
        const Json& part = read["files"][0];
        EXPECT_EQ(part["field"], c.field.toStdString());
        EXPECT_EQ(part["fileName"], c.read.toStdString());
        EXPECT_EQ(part["contentType"], "application/octet-stream");
        // Comparing inside EXPECT_TRUE keeps some 300,000 bytes out of a failure message.
        EXPECT_TRUE(QByteArray::fromBase64(QByteArray::fromStdString(part["bytes"])) == bytes)
            << c.fileName.toStdString();
    }
}
