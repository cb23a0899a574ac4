// Pictures that cost far more to read than their size says, beside ordinary
// pictures of the same pixels: 64 × 64 PNGs whose 32 zTXt, iTXt or iCCP
// chunks each inflate to 7.9 MB, and a 1024 × 1024 progressive JPEG whose
// last scan comes again 2,000 times; then a 6000 × 4000 one whose last scan
// comes again 2,000 times after a stray byte, beside an ordinary JPEG of that
// size, and a 100 × 100 GIF whose frame claims 30,000 × 30,000 and whose
// 600 KB of data decode to 1.6 billion pixels, beside an ordinary 100 × 100
// GIF. Each is read two ways: the app's picture path (the
// widgets' memory cache over an in-memory network cache: the picture gate on
// the decoding pool, the answer back on the event loop), and the bare way
// (QImageReader on the bytes, as the picture widget once decoded). Figures:
// the median wall time of a read, and how far the resident memory's peak
// rose above where it stood before the read (/proc's VmHWM, reset for each
// read through clear_refs). Last, the sample service's check of an upload
// (pictureDecodeProblem) on a 6000 × 4000 PNG of just under 1 MB, as many
// pixels and bytes as it takes.
//
// Then the scans libjpeg reads but a walk of the markers does not see: a grey
// 6000 × 4000 JPEG whose one AC scan comes again 1,000 times behind a marker
// no JPEG defines, where its last restart marker belongs, beside ordinary
// 6000 × 4000 JPEGs, grey and colour, baseline and progressive: through the
// app's picture path alone; two of them asked for with an ordinary colour one,
// until the ordinary one is shown; and the sample service's upload check of each, with the CPU time
// it took.
//
// Then what each kind of Huffman-coded scan costs libjpeg-turbo per block, on
// scans made to cost the most, and arithmetic-coded JPEGs (photos as cjpeg
// -arithmetic writes them, grey noise in twelve scans, ten of them
// refinements, at 2560 x 2560 and 8192 x 8192), which are refused by their
// kind, beside ordinary JPEGs of their size: through the app's picture path,
// and the upload check.
//
// Then the feed's picture asked for while the deals' pictures warm up: the
// warm-up of twenty deals' product pictures (ImagePreloadService, each a
// 1024 × 1024 progressive JPEG) starts, and one ordinary picture is asked for
// through the memory cache at once; the figure is the median time until it is
// shown, and how long the whole warm-up took.
//
// `picture_bench hold [runs]` reads only what a decode holds at the pixel
// bounds: progressive 4:4:4 JPEGs (a buffer of every block's coefficients
// beside the output) beside 4:2:0 and baseline ones, at the app's 64 MiP
// through its picture path, one and two at once, and at the service's 24 MP
// through its upload check; with the peak's rise as above.
//
//   picture_bench [runs] [bare runs] [scans]   (defaults 21 and 3: the bare
//   way's bombs take seconds each; `scans`: the scans' costs alone)
#include <malloc.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench_support.h"
#include "core/services/image_preload_service.h"
#include "core/widgets/app_image.h"
#include "data/models/pactora_group.h"
#include "platform/images/image_cache.h"
#include "platform/images/picture_pool.h"
#include "process_usage.h"
#include "sample/sample_pictures.h"
#include "support/jpeg_files.h"
#include "support/picture_bombs.h"

using namespace vornex;

namespace {

constexpr QSize pictureSize(64, 64);
// The scans' cost grows with the picture's blocks: a megapixel, and a
// camera's 24.
constexpr QSize jpegSize(1024, 1024);
constexpr QSize cameraSize(6000, 4000);
constexpr QSize gifScreen(100, 100);

// Serves the bench's pictures by address; a whole picture is decoded on the
// gate's threads, as the network cache does.
class MemoryImageCache final : public platform::ImageCache {
public:
    QHash<QString, QByteArray> pictures;

    QCoro::Task<QImage> load(QUrl url) override {
        const platform::GatedPicture picture =
            co_await platform::decodePictureOffThread(pictures.value(url.toString()));
        if (picture.image.isNull()) throw platform::ImageLoadError("Not a picture");
        co_return picture.image;
    }
    QCoro::Task<QByteArray> loadData(QUrl url) override {
        co_return pictures.value(url.toString());
    }
};

struct Read {
    double ms = 0;
    double peakMiB = 0;
    bool shown = false;
};

// The peak of resident memory starts again from where it stands now.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

template <typename F>
Read measure(F read) {
    ::malloc_trim(0);
    resetPeak();
    const double before = bench::statusMiB(QStringLiteral("self"), "VmRSS:");
    QElapsedTimer timer;
    timer.start();
    Read r;
    r.shown = read();
    r.ms = timer.nsecsElapsed() / 1e6;
    r.peakMiB = bench::statusMiB(QStringLiteral("self"), "VmHWM:") - before;
    return r;
}

bool bareWay(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return !reader.read().isNull();
}

// Asks for each picture at once, each at a new address, so neither the
// memory cache nor its memory of refused addresses answers from itself; waits
// for the last one. Whether the last one is shown.
bool appWay(AppImageMemoryCache& cache, MemoryImageCache& network,
            const QList<QByteArray>& pictures) {
    static int read = 0;
    QObject receiver;
    QEventLoop loop;
    bool shown = false;
    QStringList urls;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QString url = QStringLiteral("https://img.example/%1.png").arg(++read);
        urls << url;
        network.pictures.insert(url, pictures[i]);
        const std::optional<AppImageRequest> request =
            AppImageRequest::of(url, pictureSize, 1, /*resized=*/false);
        const bool last = i == pictures.size() - 1;
        cache.request(*request, &receiver, [&, last](const QString&, const QImage& image) {
            if (!last) return;
            shown = !image.isNull();
            loop.quit();
        });
    }
    loop.exec();
    for (const QString& url : urls) network.pictures.remove(url);
    return shown;
}

bool appWay(AppImageMemoryCache& cache, MemoryImageCache& network, const QByteArray& bytes, int) {
    return appWay(cache, network, QList<QByteArray>{bytes});
}

struct Figures {
    double ms;
    double peakMiB;
    bool shown;
};

constexpr int warmedDeals = 20;

struct WarmUpRead {
    double shownMs = 0;
    double warmUpMs = 0;
    bool shown = false;
};

// Starts the warm-up of twenty deals' pictures, asks for the feed's picture at
// once, and waits for both. New addresses each run: nothing is answered from
// a cache.
WarmUpRead feedPictureDuringWarmUp(AppImageMemoryCache& cache, MemoryImageCache& network,
                                   const QByteArray& dealPicture, const QByteArray& feedPicture,
                                   int run) {
    QList<PactoraGroup> deals;
    for (int i = 0; i < warmedDeals; ++i) {
        PactoraGroup deal;
        deal.productImageUrl = QStringLiteral("https://img.example/deal-%1-%2.jpg").arg(run).arg(i);
        network.pictures.insert(deal.productImageUrl, dealPicture);
        deals << deal;
    }
    const QString feed = QStringLiteral("https://img.example/feed-%1.jpg").arg(run);
    network.pictures.insert(feed, feedPicture);

    WarmUpRead r;
    bool warmed = false;
    QElapsedTimer timer;
    timer.start();
    QCoro::connect(ImagePreloadService::preloadPactoraImages(nullptr, deals, network), qApp, [&] {
        warmed = true;
        r.warmUpMs = timer.nsecsElapsed() / 1e6;
    });
    const std::optional<AppImageRequest> request =
        AppImageRequest::of(feed, pictureSize, 1, /*resized=*/false);
    QObject receiver;
    bool answered = false;
    cache.request(*request, &receiver, [&](const QString&, const QImage& image) {
        answered = true;
        r.shown = !image.isNull();
        r.shownMs = timer.nsecsElapsed() / 1e6;
    });
    bench::spinUntil([&] { return answered && warmed; });
    for (const PactoraGroup& deal : deals) network.pictures.remove(deal.productImageUrl);
    network.pictures.remove(feed);
    return r;
}

template <typename F>
Figures medianOf(int runs, F read) {
    std::vector<double> times, peaks;
    bool shown = false;
    for (int run = 0; run < runs; ++run) {
        const Read r = measure([&] { return read(run); });
        times.push_back(r.ms);
        peaks.push_back(r.peakMiB);
        shown = r.shown;
    }
    return {bench::median(times), bench::median(peaks), shown};
}

// What decodes hold at the pixel bounds: the app's picture path decodes the
// whole picture, as the network cache does, and the service's check too.
void holdSection(AppImageMemoryCache& cache, MemoryImageCache& network, int runs) {
    const struct {
        const char* name;
        test::JpegOptions options;
    } kinds[] = {
        {"progressive 4:4:4", {.lumaH = 1, .lumaV = 1}},
        {"progressive 4:2:0", {}},
        {"baseline 4:4:4", {.progressive = false, .lumaH = 1, .lumaV = 1}},
    };
    std::printf("what a decode holds, load average %.2f, medians of %d runs:\n",
                bench::loadAverage(), runs);
    const QImage app = test::smoothImage({8192, 8192});
    for (const auto& k : kinds) {
        const QByteArray jpeg = test::libjpegEncoded(app, k.options);
        for (const int atOnce : {1, 2}) {
            const Figures f = medianOf(
                runs, [&](int) { return appWay(cache, network, QList<QByteArray>(atOnce, jpeg)); });
            std::printf("app, %-18s 8192 x 8192 (%lld bytes), %d at once: %9.2f ms %7.1f MiB %s\n",
                        k.name, static_cast<long long>(jpeg.size()), atOnce, f.ms, f.peakMiB,
                        f.shown ? "shown" : "broken");
        }
    }
    const QImage camera = test::smoothImage(cameraSize);
    for (const auto& k : kinds) {
        const QByteArray jpeg = test::libjpegEncoded(camera, k.options);
        int status = 0;
        const Figures f = medianOf(runs, [&](int) {
            status = sample::pictureDecodeProblem(jpeg).status;
            return status == 0;
        });
        std::printf("upload check, %-18s 6000 x 4000 (%lld bytes): %9.2f ms %7.1f MiB status %d\n",
                    k.name, static_cast<long long>(jpeg.size()), f.ms, f.peakMiB,
                    status == 0 ? 200 : status);
    }
    std::printf("load average after: %.2f\n", bench::loadAverage());
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// libjpeg alone, row by row, nothing kept.
void plainLibjpegDecode(const QByteArray& bytes) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> row(size_t(info.output_width) * size_t(info.output_components));
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

// What one decode of `bytes` costs libjpeg-turbo for each scan, per block
// the scan walks: CPU time between the progress monitor's first calls of
// consecutive scans (the last one's ends where the output pass begins).
struct ScanTimes {
    jpeg_progress_mgr progress{};
    jpeg_decompress_struct* info = nullptr;
    std::vector<double> starts;
    std::vector<qint64> blocks;
};

std::vector<double> nsPerBlockOfEachScan(const QByteArray& bytes) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    ScanTimes times;
    times.info = &info;
    times.progress.progress_monitor = [](j_common_ptr common) {
        auto* t = reinterpret_cast<ScanTimes*>(common->progress);
        if (t->info->input_scan_number == int(t->starts.size())) return;
        qint64 blocks = 0;
        for (int i = 0; i < t->info->comps_in_scan; ++i)
            blocks += qint64(t->info->cur_comp_info[i]->width_in_blocks) *
                      t->info->cur_comp_info[i]->height_in_blocks;
        t->blocks.push_back(blocks);
        t->starts.push_back(threadCpuSeconds());
    };
    jpeg_create_decompress(&info);
    info.progress = &times.progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    times.starts.push_back(threadCpuSeconds());
    std::vector<JSAMPLE> row(size_t(info.output_width) * size_t(info.output_components));
    JSAMPROW rows[1] = {row.data()};
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::vector<double> ns;
    for (size_t i = 0; i + 1 < times.starts.size(); ++i)
        ns.push_back((times.starts[i + 1] - times.starts[i]) * 1e9 / double(times.blocks[i]));
    return ns;
}

// The least of `runs` decodes, scan by scan.
std::vector<double> leastOf(int runs, const QByteArray& bytes) {
    std::vector<double> least;
    for (int run = 0; run < runs; ++run) {
        const std::vector<double> ns = nsPerBlockOfEachScan(bytes);
        if (least.empty()) least = ns;
        for (size_t i = 0; i < least.size() && i < ns.size(); ++i)
            least[i] = std::min(least[i], ns[i]);
    }
    return least;
}

// What each kind of scan costs per block, on scans made to cost the most
// (2048 x 2048 grey, every coefficient set to the magnitude given, written by
// libjpeg's encoder from the coefficients), beside an ordinary photo's whole
// decode per block; then arithmetic-coded JPEGs, refused by their kind
// before any scan, beside ordinary photos of their size.
void scansByKind(int runs, int bareRuns, AppImageMemoryCache& cache, MemoryImageCache& network) {
    using test::scanOf;
    const QSize kindSize(2048, 2048);
    const int timed = std::min(runs, 5);
    std::printf("each kind of scan, ns a block (least of %d decodes, 2048 x 2048 grey):\n", timed);
    std::printf("%-34s %8s %8s %8s\n", "scan", "1", "255", "1023");
    const struct {
        const char* name;
        std::vector<jpeg_scan_info> script;
        int timedScan;  // which scan of the script is timed
        bool lastOnly;  // only the last coefficient set
    } kinds[] = {
        {"sequential (whole decode)", {}, -1, false},
        {"DC first", {scanOf({0}, 0, 0), scanOf({0}, 1, 63)}, 0, false},
        {"DC refinement",
         {scanOf({0}, 0, 0, 0, 1), scanOf({0}, 0, 0, 1, 0), scanOf({0}, 1, 63)},
         1,
         false},
        {"AC 1-63 first", {scanOf({0}, 0, 0), scanOf({0}, 1, 63)}, 1, false},
        {"AC 1-63 refinement, all nonzero before",
         {scanOf({0}, 0, 0), scanOf({0}, 1, 63, 0, 1), scanOf({0}, 1, 63, 1, 0)},
         2,
         false},
        {"AC 63 refinement, the rest zero",
         {scanOf({0}, 0, 0), scanOf({0}, 1, 62), scanOf({0}, 63, 63, 0, 1),
          scanOf({0}, 63, 63, 1, 0)},
         3,
         true},
    };
    for (const auto& kind : kinds) {
        std::printf("%-34s", kind.name);
        for (const int magnitude : {1, 255, 1023}) {  // Huffman's encoder takes ten bits
            const QByteArray bytes =
                test::coefficientsJpeg(kindSize, kind.lastOnly ? 0 : magnitude,
                                       kind.lastOnly ? magnitude : 0, false, kind.script);
            const std::vector<double> ns = leastOf(timed, bytes);
            double cost = 0;
            if (kind.timedScan >= 0 && size_t(kind.timedScan) < ns.size()) {
                cost = ns[size_t(kind.timedScan)];
            } else {  // one scan: decoded as rows are asked for
                double least = 1e18;
                for (int run = 0; run < timed; ++run) {
                    const double before = threadCpuSeconds();
                    plainLibjpegDecode(bytes);
                    least = std::min(least, threadCpuSeconds() - before);
                }
                cost = least * 1e9 / (double(kindSize.width()) * kindSize.height() / 64);
            }
            std::printf(" %8.1f", cost);
        }
        std::printf("\n");
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } wholeDecodes[] = {
        {"ordinary JPEG 2560 x 2560", test::encoded(test::ordinaryImage({2560, 2560}), "jpeg")},
        {"photo 2560 x 2560",
         test::libjpegEncoded(test::photoLikeImage({2560, 2560}), {.progressive = false})},
    };
    for (const auto& w : wholeDecodes) {
        double least = 1e18;
        for (int run = 0; run < timed; ++run) {
            const double before = threadCpuSeconds();
            plainLibjpegDecode(w.bytes);
            least = std::min(least, threadCpuSeconds() - before);
        }
        std::printf("whole decode, %-30s %8.1f ns a block (4:2:0, 1.5 blocks a pixel group)\n",
                    w.name, least * 1e9 / (2560.0 * 2560 / 64 * 1.5));
    }

    const QSize square(2560, 2560);
    const QSize large(8192, 8192);
    const QImage photo = test::photoLikeImage(square);
    const QByteArray ordinary = test::encoded(test::ordinaryImage(square), "jpeg");
    const QByteArray ordinaryProgressive = test::encoded(test::ordinaryImage(square), "jpeg", true);
    const QByteArray photoJpeg = test::libjpegEncoded(photo, {.progressive = false});
    const QByteArray photoArithmetic =
        test::libjpegEncoded(photo, {.progressive = false, .arithmetic = true});
    const QByteArray photoArithmeticProgressive =
        test::libjpegEncoded(photo, {.arithmetic = true, .simpleProgression = true});
    const QByteArray refinements = test::arithmeticRefinementsJpeg(square);
    const QImage largePhotoImage = test::photoLikeImage(large);
    const QByteArray largePhoto = test::libjpegEncoded(largePhotoImage, {.progressive = false});
    // Progressive, as the refinements' file is: a buffer of every block's
    // coefficients, filled scan by scan, before a row is put out.
    const QByteArray largeProgressivePhoto =
        test::libjpegEncoded(largePhotoImage, {.simpleProgression = true});
    // At quality 70, within the 32 MiB a file may take.
    const QByteArray largeRefinements = test::arithmeticRefinementsJpeg(large, 70);
    const struct {
        const char* name;
        QList<QByteArray> asked;  // at once; the last one's figures
        bool service;
    } rows[] = {
        {"ordinary JPEG 2560 x 2560", {ordinary}, true},
        {"ordinary progressive JPEG 2560 x 2560", {ordinaryProgressive}, true},
        {"photo 2560 x 2560", {photoJpeg}, true},
        {"the photo, cjpeg -arithmetic", {photoArithmetic}, true},
        {"the photo, cjpeg -arithmetic -progressive", {photoArithmeticProgressive}, true},
        {"12 arithmetic scans, 10 refinements", {refinements}, true},
        {"two refinement files, then the ordinary", {refinements, refinements, ordinary}, false},
        {"photo 8192 x 8192", {largePhoto}, false},
        {"photo 8192 x 8192, progressive", {largeProgressivePhoto}, false},
        {"12 arithmetic scans 8192 x 8192", {largeRefinements}, false},
        {"two of them, then the photo", {largeRefinements, largeRefinements, largePhoto}, false},
    };
    std::printf("arithmetic-coded, the app's picture path (and the upload check):\n");
    for (const auto& row : rows) {
        double cpu = bench::cpuSeconds();
        const Figures f = medianOf(runs, [&](int) { return appWay(cache, network, row.asked); });
        std::printf("%-42s %9lld bytes %9.2f ms %-6s (%.1f ms of CPU a read)", row.name,
                    static_cast<long long>(row.asked.last().size()), f.ms,
                    f.shown ? "shown" : "broken", (bench::cpuSeconds() - cpu) * 1000 / runs);
        if (row.service) {
            cpu = bench::cpuSeconds();
            int status = 0;
            const Figures u = medianOf(bareRuns, [&](int) {
                status = sample::pictureDecodeProblem(row.asked.last()).status;
                return status == 0;
            });
            std::printf(" | upload %9.2f ms status %d (%.1f ms of CPU)", u.ms, status,
                        (bench::cpuSeconds() - cpu) * 1000 / bareRuns);
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "hold") == 0) {
        MemoryImageCache network;
        AppImageMemoryCache cache(network, 0, 0);
        holdSection(cache, network, argc > 2 ? std::max(1, atoi(argv[2])) : 5);
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    const int bareRuns = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    MemoryImageCache network;
    AppImageMemoryCache cache(network, 0, 0);  // keeps nothing: every read decodes
    if (argc > 3 && QByteArray(argv[3]) == "scans") {
        std::printf("load average %.2f\n", bench::loadAverage());
        scansByKind(runs, bareRuns, cache, network);
        std::printf("load average after: %.2f\n", bench::loadAverage());
        return 0;
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } pictures[] = {
        {"ordinary PNG", test::ordinaryPng(pictureSize)},
        {"PNG, 32 zTXt of 7.9 MB", test::inflatingPng("zTXt", pictureSize)},
        {"PNG, 32 iTXt of 7.9 MB", test::inflatingPng("iTXt", pictureSize)},
        {"PNG, 32 iCCP of 7.9 MB", test::inflatingPng("iCCP", pictureSize)},
        {"ordinary progressive JPEG", test::encoded(test::ordinaryImage(jpegSize), "jpeg", true)},
        {"JPEG, 2,000 scans", test::scanBombJpeg(jpegSize, 2000)},
        {"ordinary JPEG, 6000 x 4000", test::encoded(test::ordinaryImage(cameraSize), "jpeg")},
        {"JPEG 6000 x 4000, stray byte", test::strayByteScanBombJpeg(cameraSize, 2000)},
        {"ordinary GIF",
         test::gifWithFrames(gifScreen, {gifScreen}, test::ordinaryGifData(gifScreen))},
        {"GIF, 30,000 x 30,000 frame",
         test::gifWithFrames(gifScreen, {{30000, 30000}}, test::floodingGifData(600'000))},
    };
    std::printf("load average %.2f, medians of %d runs (bare way: %d)\n", bench::loadAverage(),
                runs, bareRuns);
    std::printf("%-28s %9s | %-30s | %-30s\n", "picture", "bytes", "bare QImageReader",
                "app's picture path");
    for (const auto& p : pictures) {
        const Figures bare = medianOf(bareRuns, [&](int) { return bareWay(p.bytes); });
        const Figures gated =
            medianOf(runs, [&](int run) { return appWay(cache, network, p.bytes, run); });
        std::printf("%-28s %9lld | %9.2f ms %7.1f MiB %-6s | %9.2f ms %7.1f MiB %-6s\n", p.name,
                    static_cast<long long>(p.bytes.size()), bare.ms, bare.peakMiB,
                    bare.shown ? "shown" : "broken", gated.ms, gated.peakMiB,
                    gated.shown ? "shown" : "broken");
    }
    const QByteArray atTheBound = test::smoothPng(cameraSize);
    const Figures upload = medianOf(
        bareRuns, [&](int) { return sample::pictureDecodeProblem(atTheBound).status == 0; });
    std::printf("upload check, PNG 6000 x 4000 (%lld bytes): %.2f ms %7.1f MiB %s\n",
                static_cast<long long>(atTheBound.size()), upload.ms, upload.peakMiB,
                upload.shown ? "kept" : "refused");

    const QByteArray hidden = test::hiddenScanBombJpeg(cameraSize, 1000);
    const QByteArray ordinaryCamera = test::encoded(test::ordinaryImage(cameraSize), "jpeg");
    // Progressive, as the hidden scans' file is: a buffer of every block's
    // coefficients, filled scan by scan, before a row is put out.
    const QByteArray progressiveCamera =
        test::encoded(test::ordinaryImage(cameraSize), "jpeg", true);
    const struct {
        const char* name;
        QList<QByteArray> asked;  // at once; the last one's figures
    } hiddenRows[] = {
        {"ordinary JPEG 6000 x 4000", {ordinaryCamera}},
        {"ordinary grey JPEG 6000 x 4000",
         {test::encoded(test::ordinaryImage(cameraSize).convertToFormat(QImage::Format_Grayscale8),
                        "jpeg")}},
        {"JPEG 6000 x 4000, hidden scans", {hidden}},
        {"two of them, then the ordinary", {hidden, hidden, ordinaryCamera}},
        {"ordinary progressive JPEG 6000 x 4000", {progressiveCamera}},
        {"two of them, then that one", {hidden, hidden, progressiveCamera}},
    };
    std::printf("scans hidden from the walk (%lld bytes), the app's picture path:\n",
                static_cast<long long>(hidden.size()));
    for (const auto& row : hiddenRows) {
        const double cpu = bench::cpuSeconds();
        const Figures f = medianOf(runs, [&](int) { return appWay(cache, network, row.asked); });
        std::printf("%-36s %9.2f ms %7.1f MiB %-6s (%.1f ms of CPU a read)\n", row.name, f.ms,
                    f.peakMiB, f.shown ? "shown" : "broken",
                    (bench::cpuSeconds() - cpu) * 1000 / runs);
    }
    for (const auto& [name, bytes] : {std::pair{"ordinary JPEG 6000 x 4000", ordinaryCamera},
                                      std::pair{"JPEG 6000 x 4000, hidden scans", hidden}}) {
        const double cpu = bench::cpuSeconds();
        int status = 0;
        const Figures f = medianOf(bareRuns, [&](int) {
            status = sample::pictureDecodeProblem(bytes).status;
            return status == 0;
        });
        std::printf("upload check, %-31s %9.2f ms %7.1f MiB status %d (%.1f ms of CPU a check)\n",
                    name, f.ms, f.peakMiB, status, (bench::cpuSeconds() - cpu) * 1000 / bareRuns);
    }

    scansByKind(runs, bareRuns, cache, network);

    const QByteArray dealPicture = test::encoded(test::ordinaryImage(jpegSize), "jpeg", true);
    std::vector<double> shown, warmUp;
    bool allShown = true;
    for (int run = 0; run < runs; ++run) {
        const WarmUpRead r = feedPictureDuringWarmUp(cache, network, dealPicture, dealPicture, run);
        shown.push_back(r.shownMs);
        warmUp.push_back(r.warmUpMs);
        allShown = allShown && r.shown;
    }
    std::printf(
        "feed picture during a warm-up of %d deals: shown after %.1f ms (%s), "
        "warm-up %.1f ms\n",
        warmedDeals, bench::median(shown), allShown ? "shown" : "broken", bench::median(warmUp));
    std::printf("load average after: %.2f\n", bench::loadAverage());
    return 0;
}
