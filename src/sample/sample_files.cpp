/*
 * Makes the files a sample run offers to the pickers, and supplies the clip and PDF bytes that the
 * sample chat also uses. writeSampleFiles creates the three folders first and then fills them,
 * testing for each file before making it, so a second run keeps what is there. Photos are drawn,
 * the invoice goes through samplePdf, and the clip is copied from the program's resources.
 */
#include "sample/sample_files.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "sample/sample_images.h"

namespace vornex::sample {

namespace {

void writePhotos(const QDir& folder) {
    const struct {
        const char* file;
        const char* caption;
        const char* glyph;
        QColor colour;
    } photos[] = {
        {"mini4_top.jpg", "Top shell, no scratches", "quad", QColor(0x2E7D6B)},
        {"mini4_gimbal.jpg", "Gimbal and camera", "camera", QColor(0x5B4B9A)},
        {"mini4_box.jpg", "Packed with the spares", "parts", QColor(0xA8642A)},
    };
    for (const auto& p : photos) {
        const QString path = folder.filePath(QString::fromLatin1(p.file));
        // Tested before drawing, so a kept file also saves the work of painting it.
        if (QFileInfo::exists(path)) continue;
        images::photo(QString::fromLatin1(p.caption), QString::fromLatin1(p.glyph), p.colour)
            .save(path, "JPG", 85);
    }
}

void writeInvoice(const QString& path) {
    if (QFileInfo::exists(path)) return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(samplePdf(QStringLiteral("Invoice: DJI Mini 4 Pro"),
                         {QStringLiteral("Bought 12 March 2026 from an authorised dealer."),
                          QStringLiteral("Drone, RC 2 controller, three batteries, charging hub."),
                          QStringLiteral("Total paid: Rs 87,990")}));
}

}  // namespace

QByteArray sampleClip() {
    QFile clip(QStringLiteral(":/sample/files/hover_test.mp4"));
    // An unreadable resource gives empty bytes, not an error.
    return clip.open(QIODevice::ReadOnly) ? clip.readAll() : QByteArray();
}

QByteArray samplePdf(const QString& title, const QStringList& lines) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer, which completes the PDF in `bytes`
        // before it is returned.
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setTitle(title);
        // At 72 dots per inch one drawing unit is one point. Lines start at y 120 and follow 22
        // points apart: 120, 142, 164. No new page is ever begun, so the text has to fit on one.
        pdf.setResolution(72);
        QPainter p(&pdf);
        QFont heading = p.font();
        heading.setPointSize(20);
        heading.setBold(true);
        p.setFont(heading);
        p.drawText(QPointF(48, 72), title);
        QFont body = p.font();
        body.setPointSize(12);
        body.setBold(false);
        p.setFont(body);
        double y = 120;
        for (const QString& line : lines) {
            p.drawText(QPointF(48, y), line);
            y += 22;
        }
    }
    return bytes;
}

void writeSampleFiles(const QString& pictures, const QString& videos, const QString& documents) {
    QDir().mkpath(pictures);
    QDir().mkpath(videos);
    QDir().mkpath(documents);
    writePhotos(QDir(pictures));
    const QString clip = QDir(videos).filePath(QStringLiteral("hover_test.mp4"));
    if (!QFileInfo::exists(clip)) {
        QFile::copy(QStringLiteral(":/sample/files/hover_test.mp4"), clip);
        // A file copied out of Qt's resources is read-only, so the owner is given write access.
        QFile::setPermissions(clip, QFile::ReadOwner | QFile::WriteOwner);
    }
    writeInvoice(QDir(documents).filePath(QStringLiteral("invoice_mini4.pdf")));
}

}  // namespace vornex::sample
