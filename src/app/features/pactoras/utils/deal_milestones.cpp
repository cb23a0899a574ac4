/*
 * Compares each deal with the state kept from the previous call and answers one milestone at most,
 * completion before a higher step before a newly agreed price, then stores the new state whatever
 * it answered.
 */
#include "features/pactoras/utils/deal_milestones.h"

namespace vornex {

namespace {

constexpr qint64 saleSteps = 11;
constexpr qint64 exchangeSteps = 16;
constexpr qint64 paymentStep = 4;

}  // namespace

std::optional<ZuvaMilestone> DealMilestones::evaluate(const PactoraGroup& deal) {
    const bool hasPrice = deal.agreedPrice.has_value();
    const bool done = deal.closed && deal.complete;
    std::optional<ZuvaMilestone> milestone;
    if (_primed) {
        if (done && !_lastDone) {
            milestone = ZuvaMilestone::dealComplete();
        } else if (deal.step > _lastStep) {
            // Step 3 to 4 gives paymentSecured; step 4 to 5 gives step(5, 11) in a sale and
            // step(5, 16) in an exchange.
            milestone =
                deal.step == paymentStep
                    ? ZuvaMilestone::paymentSecured()
                    : ZuvaMilestone::step(deal.step, deal.isExchange ? exchangeSteps : saleSteps);
        } else if (hasPrice && !_lastHadAgreedPrice) {
            milestone = ZuvaMilestone::termsAgreed();
        }
    }
    _primed = true;
    _lastStep = deal.step;
    _lastHadAgreedPrice = hasPrice;
    _lastDone = done;
    return milestone;
}

}  // namespace vornex
