# The heavy headers nearly every translation unit includes.
set(VORNEX_PCH_HEADERS
    <QtCore/QObject> <QtCore/QString> <QtCore/QByteArray> <QtCore/QDateTime>
    <QtCore/QVariant> <QtCore/QPointer>
    <QtWidgets/QWidget>
    <qcoro/qcorotask.h>
    <nlohmann/json.hpp>
    <functional> <memory> <optional> <string> <vector>)

function(vornex_precompile target)
  target_precompile_headers(${target} PRIVATE ${VORNEX_PCH_HEADERS})
endfunction()
