#pragma once

#include <QByteArray>
#include <QString>

namespace vornex::sample {

// Why an uploaded picture cannot be kept: empty when it decodes. A PNG's
// data is first inflated only as far as its header's size needs, and the
// decoder allocates no more than maxPictureMegabytes; safe on any thread.
QString pictureDecodeProblem(const QByteArray& bytes);

}  // namespace vornex::sample
