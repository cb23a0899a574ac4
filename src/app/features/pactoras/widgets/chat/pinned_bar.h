#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "core/theme/argb.h"
#include "data/models/pactora_message.h"

namespace vornex {

struct AppTheme;

// The bar above the deal chat's messages that steps through the deal's
// pinned messages: "Pinned" (with " k/n" from two pins on) and the pin's
// sender, then a one-line preview. A click asks for the next pin.
class PinnedBar final : public QWidget {
public:
    explicit PinnedBar(QWidget* parent = nullptr);

    // The pin shown (k of count, from 0) and its message when it is loaded.
    void setPin(int k, int count, std::optional<PactoraMessage> message);
    void setOnTap(std::function<void()> onTap) { _onTap = std::move(onTap); }
    // One line (title, sender and preview side by side) where the room is short.
    void setCompact(bool compact);
    bool isCompact() const { return _compact; }

    QString titleText() const;    // "Pinned", "Pinned 2/3"
    QString senderText() const;   // the pin's call sign, or empty
    QString previewText() const;  // the preview, or "Pinned message"

    // The content, or by type "📷 Photo", "🎥 Video", "📎 File", "🎤 Voice
    // message", else "Pinned message".
    static QString pinPreview(const PactoraMessage& message);
    // The preview's ink: the soft ink made to read on the bar.
    static Argb previewInk(const AppTheme& theme);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int _k = 0;
    int _count = 0;
    std::optional<PactoraMessage> _message;
    std::function<void()> _onTap;
    bool _compact = false;
};

}  // namespace vornex
