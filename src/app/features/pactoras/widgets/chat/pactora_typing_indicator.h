#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "core/theme/argb.h"
#include "features/pactoras/services/pactora_realtime_service.h"
#include "platform/async/subscription.h"

class QVariantAnimation;

namespace vornex {

struct AppTheme;

class Clock;
class ProviderContainer;

// Three dots in a pill, each rising and falling for ever (600 ms each way,
// easing in and out), dot i starting i × 200 ms after the dots were made,
// on the clock given. Everything they run dies with them.
class TypingDots final : public QWidget {
    Q_OBJECT

public:
    explicit TypingDots(Clock& clock, QWidget* parent = nullptr);

    // A dot's value, 0 (resting, faint) to 1 (lifted, full colour).
    double value(int dot) const;
    bool isStarted(int dot) const;
    QVariantAnimation* animation(int dot) const { return _animations[std::size_t(dot)]; }
    // Stops every dot on a value (the gallery).
    void pin(std::array<double, 3> values);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _start(int dot);

    std::array<QVariantAnimation*, 3> _animations{};
    std::array<std::optional<double>, 3> _pinned{};
    std::array<Subscription, 3> _starts;
};

// "Raven is typing", "Kite and Raven are typing", "Kite and 3 others are typing".
QString typingText(const std::vector<TypingUser>& users);

// Who else is typing in a deal's chat, under its timeline: the dots and the
// typing text, following typingUsersProvider. Nothing, taking no room, while
// the list loads, when it fails and when it is empty.
class PactoraTypingIndicator final : public QWidget {
    Q_OBJECT

public:
    PactoraTypingIndicator(ProviderContainer& container, const QString& paID,
                           QWidget* parent = nullptr);

    // Shows a list as the provider would give it (the gallery).
    void setUsers(const std::vector<TypingUser>& users);
    const std::vector<TypingUser>& users() const { return _users; }
    QString text() const { return typingText(_users); }
    // The line's ink: the primary, made to read on the deal's page.
    static Argb ink(const AppTheme& theme);
    // Null while nobody types.
    TypingDots* dots() const { return _dots; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Clock& _clock;
    std::vector<TypingUser> _users;
    TypingDots* _dots = nullptr;
    Subscription _typing;
};

}  // namespace vornex
