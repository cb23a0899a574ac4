#pragma once

#include <QWidget>

namespace vornex {

// The root view's home: shows its child (the auth gate) unchanged. The call
// service starts here once direct calls exist; on the desktop no call arrives.
class CallManager : public QWidget {
    Q_OBJECT
public:
    explicit CallManager(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }

private:
    QWidget* _child;
};

}  // namespace vornex
