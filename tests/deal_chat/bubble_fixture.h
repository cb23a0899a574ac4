#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QWidget>
#include <ostream>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "features/pactoras/widgets/chat/pactora_message_bubble.h"

namespace vornex {

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

}  // namespace vornex

namespace vornex::test {

inline const QString buyer = QStringLiteral("buyer");
inline const QString seller = QStringLiteral("seller");
inline const QString admin = QStringLiteral("admin");

// A message of the deal's chat, sent at 15:07 local time.
inline PactoraMessage chatMessage(const QString& senderType, const QString& callSign,
                                  const QString& content = QStringLiteral("Hello there")) {
    PactoraMessage m;
    m.id = QStringLiteral("m-") + senderType + QLatin1Char('-') + callSign;
    m.paID = QStringLiteral("1042");
    m.senderId = QStringLiteral("u-") + callSign;
    m.senderCallSign = callSign;
    m.senderType = senderType;
    m.content = content;
    m.timestamp = QDateTime(QDate(2026, 3, 14), QTime(15, 7));
    return m;
}

// Lays items out in a window of the given width, in the app's theme.
class BubbleTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(1000, 700);
        PactoraMessageBubble::clearLayoutCache();
    }

    BubbleInputs inputsFor(const PactoraMessage& m, std::optional<QString> role) const {
        BubbleInputs in;
        in.message = &m;
        in.role = std::move(role);
        in.paID = QStringLiteral("1042");
        in.productTitle = QStringLiteral("DJI Mini 4 Pro");
        return in;
    }
    std::shared_ptr<const BubbleLayout> layOut(const BubbleInputs& in, qreal width = 700) const {
        return PactoraMessageBubble::layout(in, width, &window);
    }
    std::shared_ptr<const BubbleLayout> layOut(const PactoraMessage& m,
                                               std::optional<QString> role) const {
        return layOut(inputsFor(m, std::move(role)));
    }
    const ZuvaTokens& tokens() const { return appTheme(&window).tokens; }
    const ColorScheme& scheme() const { return appTheme(&window).colorScheme; }
    // Of the pages a deal's chat is shown on, the paper alone or the pane's
    // ground beside the deals list, the one that leaves inks the least room.
    Argb page() const {
        return zuva_contrast::leastRoom(tokens().paper, appTheme(&window).paneGround());
    }

    QWidget window;
};

// The box of the bubble itself.
inline const BubbleBox* bubbleBox(const BubbleLayout& layout) {
    for (const BubblePiece& piece : layout.pieces)
        if (const auto* box = std::get_if<BubbleBox>(&piece); box && box->rect == layout.bubble)
            return box;
    return nullptr;
}

// The tooltips of the regions of a kind, in the order they stand.
inline QStringList tooltipsOf(const BubbleLayout& layout, BubbleHit::Kind kind) {
    QStringList tooltips;
    for (const BubbleHit* hit : layout.hitsOf(kind)) tooltips << hit->tooltip;
    return tooltips;
}

}  // namespace vornex::test
