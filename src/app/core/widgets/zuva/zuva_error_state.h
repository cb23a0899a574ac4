#pragma once

#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

namespace vornex {

class ZuvaButton;
class ZuvaIconView;
class ZuvaText;

// The shared load-failure view: an icon, a title, a message and a Retry
// button, in a centred column of minimal height. The texts follow the
// current language.
class ZuvaErrorState : public QWidget {
    Q_OBJECT

public:
    ZuvaErrorState(bool offline, std::optional<QString> message = {},
                   std::function<void()> onRetry = {}, bool compact = false,
                   QWidget* parent = nullptr);

    // The state for `error` (anything looksOffline takes), with no message
    // override.
    template <typename Error>
    static ZuvaErrorState* from(const Error& error, std::function<void()> onRetry,
                                bool compact = false, QWidget* parent = nullptr) {
        return new ZuvaErrorState(looksOffline(error), {}, std::move(onRetry), compact, parent);
    }

    // Whether the error reads as a network problem: its lower-cased text
    // contains one of the offline words. An HttpFailure is always one: it
    // reads "Network error: " followed by its message. No error is not.
    static bool looksOffline(const QString& text);
    static bool looksOffline(const std::exception& error);
    static bool looksOffline(const std::exception_ptr& error);
    static bool looksOffline(std::nullptr_t) { return false; }
    // The text an error is tested by.
    static QString textOf(const std::exception& error);

    bool isOffline() const { return _offline; }
    bool isCompact() const { return _compact; }
    // In the language of the catalogue above; empty until the view is placed
    // below it (a message given stays as given).
    QString title() const;
    QString message() const;
    ZuvaButton* retryButton() const { return _retry; }

protected:
    bool event(QEvent* event) override;

private:
    void retext();

    bool _offline;
    std::optional<QString> _message;
    bool _compact;
    ZuvaIconView* _icon;
    ZuvaText* _title;
    ZuvaText* _body;
    ZuvaButton* _retry;
};

}  // namespace vornex
