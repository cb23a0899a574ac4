#pragma once

#include <QColor>
#include <QWidget>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "data/models/call_model.h"
#include "data/models/user_model.h"
#include "features/chat/widgets/message_bubble.h"

class QAbstractAnimation;
class QHBoxLayout;
class QVariantAnimation;

namespace vornex {

class ZuvaText;

// The called or calling user on the call screens: the photo in a 150-px
// circle, else the initials in white on dark grey, inside a halo, drawn at
// the pulse's scale.
class CallAvatar : public QWidget {
    Q_OBJECT

public:
    explicit CallAvatar(const UserModel& user, QWidget* parent = nullptr);

    void setHalo(QColor colour);
    QColor halo() const { return _halo; }
    void setScale(qreal scale);
    qreal scale() const { return _scale; }
    QString initials() const { return _initials; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _initials;
    QString _photoUrl;
    QColor _halo;
    qreal _scale = 1;
    BubblePictures _pictures;
};

// A round call control: a disc in one colour with a white icon.
class CallButton : public ZuvaInkWell {
    Q_OBJECT

public:
    CallButton(ZuvaIcon icon, quint32 colour, qreal side, const QString& name,
               std::function<void()> onTap, QWidget* parent = nullptr);

    ZuvaIcon icon() const { return _icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaIcon _icon;
    QColor _colour;
    qreal _side;
};

// What the incoming and outgoing call screens share: a full-window page on
// black at 87 % that slides up when first shown, the call-kind chip and a
// corner text over the pulsing avatar, the name and a status line, and the
// controls at the bottom.
class CallPage : public QWidget {
    Q_OBJECT

public:
    CallPage(CallType type, const UserModel& user, QWidget* parent = nullptr);
    ~CallPage() override;

    // The call-kind chip; its accessible name is its text.
    QWidget* kindChip() const { return _chip; }
    ZuvaText* cornerText() const { return _corner; }
    CallAvatar* avatar() const { return _avatar; }
    ZuvaText* nameText() const { return _name; }
    ZuvaText* statusText() const { return _status; }
    QColor statusColour() const { return _statusColour; }
    void setStatusColour(QColor colour);
    QWidget* dots() const { return _dots; }
    QVariantAnimation* slideAnimation() const { return _slide; }
    QAbstractAnimation* pulseAnimation() const { return _pulse; }
    // Ends the slide and rests the pulse at its start (tests and the gallery).
    void settle();
    // Stops the animations; the screens stop their own work besides.
    virtual void stop();
    bool isStopped() const { return _stopped; }

protected:
    QHBoxLayout* controls() const { return _controls; }
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* _sheet;
    QColor _statusColour;
    QWidget* _chip;
    ZuvaText* _corner;
    CallAvatar* _avatar;
    ZuvaText* _name;
    ZuvaText* _status;
    QWidget* _dots;
    QHBoxLayout* _controls;
    QVariantAnimation* _slide;
    QAbstractAnimation* _pulse;
    double _offset = 0;  // the share of the height the sheet is still below its place
    bool _shown = false;
    bool _stopped = false;
};

}  // namespace vornex
