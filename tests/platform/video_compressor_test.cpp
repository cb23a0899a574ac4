/*
 * Runs a compressor that hands a video to an external program, and checks its result, its busy
 * state and the files it leaves. One test uses the real ffmpeg and inspects the output with
 * ffprobe; the others put in small scripts or the false command, so that failure, time-out,
 * cancelling and destruction can be brought about at will. A compression starts when it is called,
 * not when its task is awaited, which lets a test act while the child runs.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "platform/async/manual_clock.h"
#include "platform/video/video_compressor.h"
#include "support/async.h"

using namespace vornex;
using namespace std::chrono_literals;
using platform::FfmpegVideoCompressor;
using platform::VideoCompressionError;

namespace {

// Runs a program of the test to its end and gives its standard output.
QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false for a program that could not start, so that case throws
    // too.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        throw std::runtime_error((program + " failed").toStdString());
    return process.readAllStandardOutput();
}

QByteArray digest(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Sources and output have separate directories, so that outputFiles sees nothing but what a
// compression wrote. The time limit follows the manual clock and passes only when a test advances
// it.
class VideoCompressorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sources.isValid() && output.isValid()); }

    FfmpegVideoCompressor compressor(const QString& program,
                                     std::chrono::milliseconds limit = 1min) {
        return FfmpegVideoCompressor(clock, {program, limit, output.path()});
    }
    // A program that ignores its arguments and never ends by itself.
    QString hangingProgram() {
        const QString path = sources.filePath("hang");
        QFile script(path);
        script.open(QIODevice::WriteOnly);
        // exec replaces the shell with sleep, so killing the child ends the sleep itself and
        // leaves no orphan behind.
        script.write("#!/bin/sh\nexec sleep 600\n");
        script.close();
        // A newly written file is not executable, and could not be started as a program without
        // this.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        return path;
    }
    // The content does not matter, because the programs used with it never read it.
    QString anyVideo() {
        const QString path = sources.filePath("clip.mp4");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not really a video");
        return path;
    }
    QStringList outputFiles() const { return QDir(output.path()).entryList(QDir::Files); }

    ManualClock clock;
    QTemporaryDir sources;
    QTemporaryDir output;
};

TEST_F(VideoCompressorTest, FfmpegMakesAnH264AndAacMp4WithinTheBoundsAndKeepsTheSource) {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    ASSERT_FALSE(ffmpeg.isEmpty()) << "scripts/setup installs ffmpeg";
    const QString source = sources.filePath("source clip.mov");
    run(ffmpeg,
        {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
         "testsrc=size=1440x1080:rate=60:duration=0.5", "-f", "lavfi", "-i", "sine=duration=0.5",
         "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest", source});
    const QByteArray before = digest(source);

    // A real encoding takes real time, so this test uses the system clock instead of the fixture's
    // manual one.
    FfmpegVideoCompressor real(Clock::system(), {"ffmpeg", 1min, output.path()});
    const std::optional<QString> compressed = test::await(real.compressVideo(source), 60000);

    ASSERT_TRUE(compressed);
    EXPECT_EQ(QFileInfo(*compressed).dir(), QDir(output.path()));
    EXPECT_TRUE(compressed->endsWith(".mp4"));
    EXPECT_EQ(digest(source), before);
    const QJsonArray streams =
        QJsonDocument::fromJson(run(QStandardPaths::findExecutable("ffprobe"),
                                    {"-v", "error", "-show_entries",
                                     "stream=codec_type,codec_name,width,height,avg_frame_rate",
                                     "-of", "json", *compressed}))
            .object()["streams"]
            .toArray();
    ASSERT_EQ(streams.size(), 2);
    const QJsonObject video = streams[0].toObject(), audio = streams[1].toObject();
    EXPECT_EQ(video["codec_name"].toString(), "h264");
    // The source is 1440x1080 at 60 frames per second. Scaling its width to 1280 gives a height of
    // 1080 * 1280 / 1440 = 960, which keeps the 4:3 shape, and the frame rate is halved.
    EXPECT_EQ(video["width"].toInt(), 1280);
    EXPECT_EQ(video["height"].toInt(), 960);
    EXPECT_EQ(video["avg_frame_rate"].toString(), "30/1");
    EXPECT_EQ(audio["codec_name"].toString(), "aac");
    EXPECT_FALSE(real.isCompressing());
}

TEST_F(VideoCompressorTest, AnyFailureGivesNoFileAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        QString program;
        // Runs while the child is active. It is empty for the programs that end, or fail to start,
        // by themselves.
        std::function<void(FfmpegVideoCompressor&)> meanwhile;
    };
    const std::vector<Case> cases{
        {"no program", sources.filePath("no-ffmpeg-here"), {}},
        {"non-zero exit", "false", {}},
        {"time-out", hangingProgram(), [&](FfmpegVideoCompressor&) { clock.advance(1min); }},
        {"cancelled", hangingProgram(), [](FfmpegVideoCompressor& c) { c.cancelCompression(); }},
    };
    for (const Case& c : cases) {
        FfmpegVideoCompressor subject = compressor(c.program);
        auto task = subject.compressVideo(anyVideo());
        if (c.meanwhile) {
            EXPECT_TRUE(subject.isCompressing()) << c.name;
            c.meanwhile(subject);
        }
        EXPECT_EQ(test::await(std::move(task)), std::nullopt) << c.name;
        EXPECT_FALSE(subject.isCompressing()) << c.name;
        EXPECT_EQ(outputFiles(), QStringList()) << c.name;
    }
}

// A compression still running when its compressor goes, as the program ends,
// leaves no file: the child is killed and its partial output removed.
TEST_F(VideoCompressorTest, AKilledCompressionLeavesNoFile) {
    const QString program = sources.filePath("writes-then-hangs");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The loop leaves the last argument in the variable last, so the script counts on the output
    // being named last. It strips a leading file: from it and writes a partial file there before
    // hanging.
    script.write(
        "#!/bin/sh\nfor last; do :; done\nprintf partial > \"${last#file:}\"\n"
        "exec sleep 600\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    {
        FfmpegVideoCompressor subject = compressor(program);
        auto task = subject.compressVideo(anyVideo());
        // Makes sure that a partial file exists before the block ends; without it the final check
        // could pass with nothing to remove.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !outputFiles().isEmpty(); }, 5000));
    }
    EXPECT_EQ(outputFiles(), QStringList());
}

TEST_F(VideoCompressorTest, CompressesOneVideoAtATime) {
    FfmpegVideoCompressor subject = compressor(hangingProgram(), 1s);
    auto first = subject.compressVideo(anyVideo());
    // A second call while one runs is refused with an exception, unlike a failed compression,
    // which gives an empty result. The first one is not disturbed and goes on to its own time-out.
    EXPECT_THROW(test::await(subject.compressVideo(anyVideo())), VideoCompressionError);
    clock.advance(1s);
    EXPECT_EQ(test::await(std::move(first)), std::nullopt);

    FfmpegVideoCompressor failing = compressor("false");
    EXPECT_EQ(test::await(failing.compressVideo(anyVideo())), std::nullopt);
    // The same compressor must accept a new video after a failure. If it still counted as busy,
    // this call would throw instead of giving nothing.
    EXPECT_EQ(test::await(failing.compressVideo(anyVideo())), std::nullopt);
}

}  // namespace
