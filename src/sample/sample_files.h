#pragma once

#include <QString>

namespace vornex::sample {

// Files for the app's pickers to offer in a sample run: a few deal photos in
// `pictures`, a short clip in `videos` and a PDF in `documents`, made at
// start (the clip is the one kept in the sample data). Files already there
// are left as they are.
void writeSampleFiles(const QString& pictures, const QString& videos, const QString& documents);

}  // namespace vornex::sample
