// Painting the kit's busiest pictures: one frame of a 72-px drone loader (its
// flight paths cut from the polylines cached per size) beside the same frame
// cut from QPainterPath afresh, and a thumbnail drawn from the image view's
// memory cache beside decoding it again from its PNG bytes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "platform/images/image_cache.h"

using namespace vornex;

namespace {

constexpr int loaderSize = 72;

// Satisfies the cache's constructor in the thumbnail benchmark; a load that did happen would fail
// instead of reaching out.
class NoNetwork final : public platform::ImageCache {
public:
    QCoro::Task<QImage> load(QUrl) override {
        throw platform::ImageLoadError("offline");
        // Never reached, but it makes the function a coroutine, so the error travels in the task
        // to whoever awaits it instead of being thrown as a plain call's would.
        co_return QImage();
    }
};

void DroneFrame_Cached(benchmark::State& state) {
    // 144 × 144 pixels at ratio 2, so the painter works in 72 logical units.
    QImage canvas(loaderSize * 2, loaderSize * 2, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    double t = 0;
    for (auto _ : state) {
        // Without clearing, the translucent strokes would pile up from frame to frame. Both drone
        // benchmarks pay for the fill and for a new painter.
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        paintDroneLoader(p, {}, loaderSize, t, 0x1F00FFB2, 0xFF00FFB2, 0xFF00C78A);
        // Advances a hundredth of a cycle per frame and wraps below 1, so the frames timed cover
        // all phases.
        t = std::fmod(t + 0.01, 1.0);
    }
}
BENCHMARK(DroneFrame_Cached);

// The bare way: the paths built and the tails sampled by percent every frame.
void DroneFrame_Bare(benchmark::State& state) {
    QImage canvas(loaderSize * 2, loaderSize * 2, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    // The points below lie on a 64-unit grid: at 72 px, u is 1.125 and (56, 14) lands on (63,
    // 15.75).
    const qreal u = loaderSize / 64.0;
    double t = 0;
    for (auto _ : state) {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        // Two quadratic curves joined at the centre. The control points (24, 50) and (40, 14) lie
        // on one line through (32, 32), so the join has no kink. The falling path is the mirror
        // image, y becoming 64 - y.
        QPainterPath rising(QPointF(8, 50) * u);
        rising.quadTo(QPointF(24, 50) * u, QPointF(32, 32) * u);
        rising.quadTo(QPointF(40, 14) * u, QPointF(56, 14) * u);
        QPainterPath falling(QPointF(8, 14) * u);
        falling.quadTo(QPointF(24, 14) * u, QPointF(32, 32) * u);
        falling.quadTo(QPointF(40, 50) * u, QPointF(56, 50) * u);
        QPen pen(QColor(0, 255, 178, 31), loaderSize / 16.0, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawPath(rising);
        p.drawPath(falling);
        // The second path runs half a cycle ahead; its phase is passed on unwrapped, up to just
        // under 1.5.
        for (const auto& [path, phase] : {std::pair{&rising, t}, std::pair{&falling, t + 0.5}}) {
            pen.setColor(QColor(0, 255, 178));
            p.setPen(pen);
            for (const PathSpan& span : droneTail(phase)) {
                QPolygonF piece;
                // 25 points make 24 segments per span: from 0.2 to 0.44 they lie 0.01 apart. Each
                // span gets its own polyline, so no stroke joins separate spans.
                for (int i = 0; i <= 24; ++i)
                    piece << path->pointAtPercent(span.from + (span.to - span.from) * i / 24);
                p.drawPolyline(piece);
            }
        }
        t = std::fmod(t + 0.01, 1.0);
    }
}
BENCHMARK(DroneFrame_Bare);

QImage photo() {
    QImage image(600, 400, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 600, 400);
    g.setColorAt(0, Qt::blue);
    g.setColorAt(1, Qt::yellow);
    p.fillRect(image.rect(), g);
    return image;
}

void ThumbnailHit_MemoryCache(benchmark::State& state) {
    NoNetwork network;
    AppImageMemoryCache cache(network);
    const auto request =
        AppImageRequest::of(QStringLiteral("https://img.example/a.png"), {42, 42}, 2);
    // Inserted before the loop under the key looked up inside it, which is what lets the loop
    // dereference the hit unchecked.
    cache.insert(request->key, photo().scaled(request->decodeSize, Qt::KeepAspectRatioByExpanding,
                                              Qt::SmoothTransformation));
    QImage canvas(84, 84, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter p(&canvas);
        const std::optional<QImage> hit = cache.find(request->key);
        AppImagePainting::paintImage(p, QRectF(0, 0, 42, 42), *hit);
    }
}
BENCHMARK(ThumbnailHit_MemoryCache);

// The bare way: decoding the picture's bytes at the thumbnail size each time.
void ThumbnailHit_Decode(benchmark::State& state) {
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    photo().save(&out, "PNG");
    // No pixel ratio here: 84 × 84 units cover the same pixels as 42 × 42 at ratio 2 in the cached
    // benchmark.
    QImage canvas(84, 84, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new buffer and reader start at the first byte each time; the PNG encoding stays
        // outside the timing.
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        QImageReader reader(&in);
        // 600 × 400 scaled to a height of 84 is 126 wide; drawing from x = 21, half of the 42
        // spare pixels, crops it to a centred square.
        reader.setScaledSize({126, 84});
        const QImage image = reader.read();
        QPainter p(&canvas);
        p.drawImage(QRectF(0, 0, 84, 84), image, QRectF(21, 0, 84, 84));
    }
}
BENCHMARK(ThumbnailHit_Decode);

}  // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
