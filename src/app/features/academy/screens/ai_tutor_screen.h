#pragma once

#include <QStyledItemDelegate>
#include <vector>

#include "features/academy/widgets/academy_parts.h"

namespace vornex {

class TextEditingController;
class ZuvaComposer;

// One message of the tutor chat.
struct TutorMessage {
    QString role;  // "me" for the learner, "tutor" for the tutor
    QString text;
    bool operator==(const TutorMessage&) const = default;
};

using TutorMessageModel = AcademyListModel<TutorMessage, &TutorMessage::text>;

// Paints a message as a bubble at most 80 % of the window wide: the
// learner's at the right on voltageDim with a voltageDeep edge, the tutor's
// at the left on the panel colour with a line edge.
class TutorBubbleDelegate : public QStyledItemDelegate {
public:
    TutorBubbleDelegate(QListView* list, const TutorMessageModel* model);

    // The bubble of a row within a row box.
    QRectF bubbleRect(int row, const QRectF& box) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TutorMessage* messageAt(int row) const;
    qreal maxBubbleWidth() const;
    QSizeF textSize(const TutorMessage& message) const;

    QListView* _list;
    const TutorMessageModel* _model;
};

// A chat with a tutor that is not wired to any service yet: it opens with
// its greeting and answers every question with the same stub reply. The
// conversation lives as long as the screen.
//
// Object name "AITutorScreen".
class AITutorScreen : public AcademyPage {
    Q_OBJECT

public:
    static const QString greeting;
    static const QString stubReply;

    explicit AITutorScreen(QWidget* parent = nullptr);
    ~AITutorScreen() override;

    const std::vector<TutorMessage>& messages() const { return _model->rows(); }
    TextEditingController* controller() const { return _controller; }
    ZuvaComposer* composer() const { return _composer; }
    AcademyRowList* list() const { return _list; }

    // Sends the input, trimmed: the learner's message and the stub reply;
    // blank input adds nothing.
    void _send();

protected:
    bool event(QEvent* event) override;

private:
    void _append(const QString& text);

    TextEditingController* _controller;
    AcademyRowList* _list;
    TutorMessageModel* _model;
    TutorBubbleDelegate* _delegate;
    ZuvaComposer* _composer;
    bool _focused = false;
};

}  // namespace vornex
