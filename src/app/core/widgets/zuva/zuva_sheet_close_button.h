#pragma once

#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

// The round "Close" button at the end of a sheet's header: it closes the
// sheet or dialog it sits in, or else pops its page when the navigator can;
// with nothing to close it does nothing.
class ZuvaSheetCloseButton final : public ZuvaInkWell {
    Q_OBJECT

public:
    explicit ZuvaSheetCloseButton(int size = 32, QWidget* parent = nullptr);

    qreal glyphSize() const { return _size * 0.56; }

    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void closeRoute();

    int _size;
};

}  // namespace vornex
