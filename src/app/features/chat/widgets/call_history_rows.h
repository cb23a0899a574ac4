#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <map>
#include <optional>
#include <vector>

#include "core/widgets/zuva/zuva_icons.h"
#include "data/models/call_model.h"
#include "data/models/user_model.h"
#include "features/chat/providers/chat_sources.h"
#include "features/chat/widgets/message_bubble.h"

namespace vornex {

class Clock;

// The calls of the history, newest first, each with its other party: the
// receiver when the signed-in user called, else the caller. A party is read
// once per id, when a row first needs it; none when it cannot be read.
class CallHistoryModel : public QAbstractListModel {
    Q_OBJECT

public:
    CallHistoryModel(ChatUserLookup lookup, std::optional<QString> uid, Clock& clock,
                     QObject* parent = nullptr);

    void setCalls(std::vector<CallModel> calls);
    const std::vector<CallModel>& calls() const { return _calls; }
    const CallModel& callAt(int row) const { return _calls.at(size_t(row)); }

    // The other party's id; empty when nobody is signed in.
    QString partyIdOf(const CallModel& call) const;
    // The row's party as read so far; asks for it the first time.
    std::optional<UserModel> partyOf(int row) const;

    // What a row shows.
    struct RowView {
        QString name;      // "Unknown" without a party record
        QString initials;  // "?" without a party record
        QString photoUrl;
        CallType type = CallType::voice;
        QString typeText;
        QString timeText;
        QString durationText;  // empty unless the duration is above 0
        ZuvaIcon statusIcon;
        quint32 statusColour = 0;
    };
    RowView viewOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void _read(const QString& partyId) const;
    void _arrived(const QString& partyId, const std::optional<UserModel>& user);

    ChatUserLookup _lookup;
    std::optional<QString> _uid;
    Clock& _clock;
    std::vector<CallModel> _calls;
    // Party id → its user once read (none when it could not be).
    mutable std::map<QString, std::optional<std::optional<UserModel>>> _parties;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// Paints a history row: the avatar with the call-kind badge, the name, the
// type and time texts, and the status icon over the duration.
class CallHistoryDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    CallHistoryDelegate(QWidget* view, CallHistoryModel* model);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QWidget* _view;
    CallHistoryModel* _model;
    mutable BubblePictures _pictures;
};

// The details sheet of one call: who, how, when, how long, which way, how it
// ended, and "Call Back" and "Message", which close the sheet with
// "callBack" or "message".
class CallDetailsSheet : public QWidget {
    Q_OBJECT

public:
    CallDetailsSheet(const CallModel& call, const std::optional<UserModel>& party,
                     QWidget* parent = nullptr);

    // The label and value rows, in order.
    const std::vector<std::pair<QString, QString>>& rows() const { return _rows; }
    QString name() const { return _name; }

private:
    QString _name;
    std::vector<std::pair<QString, QString>> _rows;
};

}  // namespace vornex
