#pragma once

#include <QString>
#include <QWidget>

#include "features/chat/widgets/message_bubble.h"

namespace vornex {

class ZuvaDroneLoader;

// A round avatar of a chat or a member on the primary colour at 10 %: a
// loader, a person or group icon, a photo (the person icon when it fails) or
// an upper-cased initial, with an online dot at its lower right.
class ChatAvatar : public QWidget {
    Q_OBJECT

public:
    enum class Kind { loader, person, photo, initial, group };
    struct Content {
        Kind kind = Kind::person;
        QString photoUrl;
        QString initial;
        bool online = false;
        bool operator==(const Content&) const = default;
    };

    ChatAvatar(int side, qreal iconSize, QWidget* parent = nullptr);

    const Content& content() const { return _content; }
    void setContent(Content content);

    QSize sizeHint() const override { return {_side, _side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _side;
    qreal _iconSize;
    Content _content;
    ZuvaDroneLoader* _loader = nullptr;
    BubblePictures _pictures;
};

}  // namespace vornex
