#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QString>
#include <QWidget>
#include <exception>
#include <vector>

#include "data/models/message_model.h"

class QListView;
class QStackedLayout;

namespace vornex {

class ProviderContainer;
class TextEditingController;
class ZuvaIconButton;
class ZuvaSearchField;
class ZuvaEyebrow;
class ZuvaText;

// Searches one chat's messages in the local full-text index as the user
// types and closes with the id of the message picked (nothing on back).
class ChatSearchScreen : public QWidget {
    Q_OBJECT

public:
    enum class Body { prompt, loading, error, noMatches, results };

    ChatSearchScreen(ProviderContainer& container, QString chatId, QWidget* parent = nullptr);
    ~ChatSearchScreen() override;

    // The text as a full-text query every word of which must occur: each run
    // between blanks as one double-quoted string, inner quotes doubled.
    static QString safeQuery(const QString& text);
    // A result row's texts.
    static QString previewOf(const MessageModel& message);
    static QString kindOf(MessageType type);
    static QString ageOf(const QDateTime& timestamp, const QDateTime& now);

    // Runs on every change of the field's text.
    QCoro::Task<> performSearch(QString text);

    Body body() const { return _body; }
    const std::vector<MessageModel>& results() const { return _results; }
    TextEditingController* controller() const { return _text; }
    ZuvaSearchField* field() const { return _field; }
    ZuvaIconButton* backButton() const { return _back; }
    QListView* resultList() const { return _list; }
    QWidget* bodyArea() const { return _bodyArea; }
    // The compact error panel's Retry; null when no error shows.
    QWidget* retryButton() const;
    // The empty panel's two lines as shown (the title upper-cased).
    QStringList emptyTexts() const;

    // Closes the page with the message's id.
    void navigate(const QString& messageId);

    class Model;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _show(Body body);
    void _showError();

    ProviderContainer& _container;
    QString _chatId;
    TextEditingController* _text;
    ZuvaIconButton* _back;
    ZuvaSearchField* _field;
    QWidget* _bodyArea;
    QStackedLayout* _stack;
    QWidget* _loading;
    QWidget* _errorPage;
    QWidget* _error = nullptr;
    QWidget* _empty;
    ZuvaEyebrow* _emptyTitle;
    ZuvaText* _emptyLine;
    QListView* _list;
    Model* _model;

    Body _body = Body::prompt;
    std::vector<MessageModel> _results;
    std::exception_ptr _failure;
    quint64 _generation = 0;
};

}  // namespace vornex
