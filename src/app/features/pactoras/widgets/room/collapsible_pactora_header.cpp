/*
 * Turns a deal into the texts and numbers of a header pane and a progress strip. The constructor
 * arranges the widgets once, in an embedded or a standalone layout, and then fills them through
 * setDeal, the same path later updates take. The static functions do the conversion and tolerate a
 * step outside the list.
 */
#include "features/pactoras/widgets/room/collapsible_pactora_header.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_pa_strip.h"
#include "core/widgets/zuva/zuva_pane_header.h"
#include "data/models/pactora_step_info.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/widgets/deal_product_thumb.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

// Exchange deals follow their own list of steps. The name, the position and the count all take the
// list from here, so they can't mix the two.
const QList<PactoraStepInfo>& stepsOf(const PactoraGroup& deal) {
    return deal.isExchange ? pactoraExchangeSteps() : pactoraSteps();
}

}  // namespace

CollapsiblePactoraHeader::CollapsiblePactoraHeader(const PactoraGroup& deal,
                                                   const std::optional<QString>& role,
                                                   std::function<void()> onBack, bool embedded,
                                                   QWidget* actions,
                                                   std::function<void()> onStepTap, QWidget* parent)
    : QWidget(parent),
      _embedded(embedded),
      _pane(new ZuvaPaneHeader),
      _strip(new ZuvaPaStrip({})),
      _thumb(
          new DealProductThumb({.size = embedded ? st::embeddedThumbSize : st::standaloneThumbSize,
                                .radius = st::thumbRadius,
                                .border = st::thumbBorder,
                                .fallbackIcon = ZuvaIcons::product,
                                .imageObjectName = QStringLiteral("dealHeaderImage")})) {
    _thumb->setObjectName(QStringLiteral("dealHeaderThumb"));
    setObjectName(QStringLiteral("CollapsiblePactoraHeader"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(_pane);
    column->addWidget(_strip);
    _pane->setObjectName(QStringLiteral("dealHeaderPane"));
    _strip->setObjectName(QStringLiteral("dealHeaderStrip"));
    _strip->setOnTap(std::move(onStepTap));
    // Embedded, the thumb leads the pane and no back handler is set, so onBack is ignored.
    // Standalone, the thumb moves in front of the room's actions.
    if (embedded) {
        _pane->setLeading(_thumb);
        _pane->setActions({actions});
        _pane->setAccentLine(true);
    } else {
        if (onBack) _pane->setOnBack(std::move(onBack));
        _pane->setActions({_thumb, actions});
    }
    // Without this first call the pane and the strip would stay blank until the room sends an
    // update.
    setDeal(deal, role);
}

void CollapsiblePactoraHeader::setDeal(const PactoraGroup& deal,
                                       const std::optional<QString>& role) {
    const QString party = otherParty(deal, role);
    _pane->setTitle(deal.productTitle);
    // Only the embedded subtitle carries the deal number, as in "name · PA 12".
    _pane->setSubtitle(_embedded ? party + QStringLiteral(" · PA ") + QString::number(deal.paID)
                                 : party);
    // The cast holds because the constructor creates _thumb as a DealProductThumb and nothing
    // replaces it.
    static_cast<DealProductThumb*>(_thumb)->setImageUrl(deal.productImageUrl);
    _strip->setFields({QString::number(deal.paID), deal.productTitle, amountText(deal),
                       stepName(deal), currentStep(deal), totalSteps(deal)});
}

void CollapsiblePactoraHeader::setCompact(bool compact) {
    _strip->setVisible(!compact);
}

int CollapsiblePactoraHeader::totalSteps(const PactoraGroup& deal) {
    return int(stepsOf(deal).size());
}

QString CollapsiblePactoraHeader::stepName(const PactoraGroup& deal) {
    const QList<PactoraStepInfo>& steps = stepsOf(deal);
    // The step counts from 0, so with 10 steps the last title belongs to step 9 and step 10
    // already reads "Complete".
    if (deal.step >= steps.size()) return QStringLiteral("Complete");
    return steps[std::max<qint64>(deal.step, 0)].title;
}

QString CollapsiblePactoraHeader::otherParty(const PactoraGroup& deal,
                                             const std::optional<QString>& role) {
    // A missing role equals neither string and falls through to the line with both names.
    if (role == QLatin1String("buyer")) return deal.sellerCallSign;
    if (role == QLatin1String("seller")) return deal.buyerCallSign;
    return deal.buyerCallSign + QStringLiteral(" ↔ ") + deal.sellerCallSign;
}

QString CollapsiblePactoraHeader::amountText(const PactoraGroup& deal) {
    return numbers::roomTotal(deal.totalAgreedPrice());
}

// With 10 steps, step 0 gives 1, step 9 gives 10, step 12 also gives 10 and -1 gives 1. The list
// must not be empty, as the upper bound would then fall below the lower one.
int CollapsiblePactoraHeader::currentStep(const PactoraGroup& deal) {
    // Clamped before counting from 1: the step comes from outside.
    return int(std::clamp<qint64>(deal.step, 0, totalSteps(deal) - 1) + 1);
}

}  // namespace vornex
