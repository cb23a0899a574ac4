#pragma once

#include <QKeyEvent>
#include <QListView>
#include <functional>

namespace vornex {

// A list whose rows are picked by a click or by Enter on the focused row.
class PickingListView : public QListView {
    Q_OBJECT

public:
    explicit PickingListView(QWidget* parent = nullptr) : QListView(parent) {
        connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
            if (onPick) onPick(index);
        });
    }

    std::function<void(const QModelIndex&)> onPick;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            currentIndex().isValid() && onPick) {
            onPick(currentIndex());
            return event->accept();
        }
        QListView::keyPressEvent(event);
    }
};

}  // namespace vornex
