#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "data/models/pactora_group.h"

namespace vornex {

class ZuvaPaStrip;
class ZuvaPaneHeader;

// The top of the deal room: the item and the other party over the room's
// actions, then the strip with the deal number, the amount and the progress
// through the steps, which opens the step list. Without state of its own: the
// room sets the live deal into it on every change.
class CollapsiblePactoraHeader : public QWidget {
    Q_OBJECT

public:
    // `onBack` only for a room that is its own page; the header takes `actions`.
    CollapsiblePactoraHeader(const PactoraGroup& deal, const std::optional<QString>& role,
                             std::function<void()> onBack, bool embedded, QWidget* actions,
                             std::function<void()> onStepTap, QWidget* parent = nullptr);

    void setDeal(const PactoraGroup& deal, const std::optional<QString>& role);
    // Where the room is short, the strip gives its room to the messages: the
    // step card under the messages names the step too.
    void setCompact(bool compact);

    ZuvaPaneHeader* paneHeader() const { return _pane; }
    ZuvaPaStrip* strip() const { return _strip; }
    // The product's square (object name "dealHeaderThumb").
    QWidget* thumb() const { return _thumb; }

    // What the header shows of a deal.
    static int totalSteps(const PactoraGroup& deal);
    // The title of the deal's step; a negative step names the first step,
    // one past the list "Complete".
    static QString stepName(const PactoraGroup& deal);
    // For a buyer the seller, for a seller the buyer, else both.
    static QString otherParty(const PactoraGroup& deal, const std::optional<QString>& role);
    // "₹ " and the whole total; "Invalid amount" when the total is no amount.
    static QString amountText(const PactoraGroup& deal);
    // 1-based, within 1..totalSteps.
    static int currentStep(const PactoraGroup& deal);

private:
    bool _embedded;
    ZuvaPaneHeader* _pane;
    ZuvaPaStrip* _strip;
    QWidget* _thumb;
};

}  // namespace vornex
