#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>
#include <exception>

#include "platform/video/video_compressor.h"

namespace vornex::platform {

namespace {

QString x264Preset(VideoQuality quality) {
    switch (quality) {
        case VideoQuality::medium:
            return QStringLiteral("medium");
    }
    return QStringLiteral("medium");
}

QStringList ffmpegArguments(const QString& source, const QString& target,
                            const VideoCompression& options) {
    // Within maxSide on both sides, never enlarged, proportions kept, even
    // sides as H.264 wants them.
    const QString side = QString::number(FfmpegVideoCompressor::maxSide);
    const QString filters = QStringLiteral(
                                "scale=w='min(%1,iw)':h='min(%1,ih)'"
                                ":force_original_aspect_ratio=decrease"
                                ":force_divisible_by=2,fps=%2")
                                .arg(side)
                                .arg(options.frameRate);
    return {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-y"),
            // The input is read as a plain file of a video container only: a
            // playlist or a concat list named like a video could pull other
            // local files into what is sent.
            QStringLiteral("-protocol_whitelist"), QStringLiteral("file"),
            QStringLiteral("-format_whitelist"), QStringLiteral("mov,avi,matroska"),
            QStringLiteral("-i"), QStringLiteral("file:") + source,
            // The first video and, when there is one, the first audio stream.
            QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-map"),
            QStringLiteral("0:a:0?"), QStringLiteral("-vf"), filters, QStringLiteral("-c:v"),
            QStringLiteral("libx264"), QStringLiteral("-preset"), x264Preset(options.quality),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
            QStringLiteral("aac"), QStringLiteral("-movflags"), QStringLiteral("+faststart"),
            QStringLiteral("file:") + target};
}

}  // namespace

QCoro::Task<std::optional<QString>> VideoCompressor::compressVideo(QString path,
                                                                   VideoCompression options) {
    if (_compressing) throw VideoCompressionError("Another video is being compressed");
    _compressing = true;
    std::optional<QString> result;
    std::exception_ptr failure;
    try {
        auto work = compress(std::move(path), options);
        result = co_await std::move(work);
    } catch (...) {
        failure = std::current_exception();
    }
    _compressing = false;
    if (failure) std::rethrow_exception(failure);
    co_return result;
}

void VideoCompressor::cancelCompression() {
    if (_compressing) cancel();
}

VideoCompressor& VideoCompressor::system() {
    static FfmpegVideoCompressor compressor;
    return compressor;
}

FfmpegVideoCompressor::FfmpegVideoCompressor(Clock& clock)
    : FfmpegVideoCompressor(clock, Options()) {}

FfmpegVideoCompressor::FfmpegVideoCompressor(Clock& clock, Options options)
    : _clock(clock), _options(std::move(options)) {}

FfmpegVideoCompressor::~FfmpegVideoCompressor() {
    // A run must not outlive the program that started it, nor leave its
    // partial output behind; the child is gone before its file goes, so that
    // nothing writes it again. Its end must not resume a run whose compressor
    // is gone: that run stays suspended.
    if (!_process) return;
    QObject::disconnect(_process, nullptr, nullptr, nullptr);
    _process->kill();
    _process->waitForFinished(1000);
    QFile::remove(_target);
}

QCoro::Task<std::optional<QString>> FfmpegVideoCompressor::compress(QString path,
                                                                    VideoCompression options) {
    const QString program = QStandardPaths::findExecutable(_options.program);
    const QFileInfo source(path);
    if (program.isEmpty() || !source.isFile()) co_return std::nullopt;

    const QString folder =
        _options.outputFolder.isEmpty() ? QDir::tempPath() : _options.outputFolder;
    const QString target = QDir(folder).filePath(
        QStringLiteral("compressed_video_") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
        QStringLiteral(".mp4"));

    QProcess process;
    process.setProgram(program);
    process.setArguments(ffmpegArguments(source.absoluteFilePath(), target, options));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    Completer<bool> done;
    QObject::connect(&process, &QProcess::finished, &process,
                     [done](int exitCode, QProcess::ExitStatus status) mutable {
                         done.complete(status == QProcess::NormalExit && exitCode == 0);
                     });
    QObject::connect(&process, &QProcess::errorOccurred, &process,
                     [done](QProcess::ProcessError error) mutable {
                         if (error == QProcess::FailedToStart) done.complete(false);
                     });
    const Subscription deadline =
        _clock.schedule(_options.limit, [done]() mutable { done.complete(false); });
    _running = done;
    _process = &process;
    _target = target;
    process.start();

    auto outcome = done.future();
    const bool succeeded = co_await std::move(outcome);
    _running.reset();
    _process.clear();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    if (!succeeded || !QFileInfo(target).isFile()) {
        QFile::remove(target);
        co_return std::nullopt;
    }
    co_return target;
}

void FfmpegVideoCompressor::cancel() {
    if (_running) _running->complete(false);
}

}  // namespace vornex::platform
