#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vornex::sample {

// Files for the app's pickers to offer in a sample run: a few deal photos in
// `pictures`, a short clip in `videos` and a PDF in `documents`, made at
// start (the clip is the one kept in the sample data). Files already there
// are left as they are.
void writeSampleFiles(const QString& pictures, const QString& videos, const QString& documents);

// The short clip kept in the sample data.
QByteArray sampleClip();
// A one-page A4 PDF: a bold title over lines of text.
QByteArray samplePdf(const QString& title, const QStringList& lines);

}  // namespace vornex::sample
