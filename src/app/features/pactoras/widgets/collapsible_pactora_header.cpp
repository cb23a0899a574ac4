/*
 * Builds a deal's header from a title pane, which also holds the product's square, above a strip
 * with the deal's paID, title, amount and step. The constructor places these parts once, in one of
 * two arrangements chosen by embedded, then passes the deal to setDeal, which refills the same
 * widgets on each later change. The texts come from small functions that work from the deal, and
 * from the role where it matters, and keep no state. The step's name, number and total are all
 * read from the list that stepsOf picks.
 */
#include "features/pactoras/widgets/collapsible_pactora_header.h"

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

namespace vornex {

namespace st = pactoras_style;

namespace {

// Exchange deals run through their own list of steps. Anything that counts or names steps must go
// through here, or the strip could pair a name from one list with a total from the other.
const QList<PactoraStepInfo>& stepsOf(const PactoraGroup& deal) {
    return deal.isExchange ? pactoraExchangeSteps() : pactoraSteps();
}

// The box drawn when there is no picture to show, or none yet.
class ProductFallback final : public QWidget {
public:
    explicit ProductFallback(QWidget* parent = nullptr) : QWidget(parent) {
        // Mouse events pass through to the widget below, so the icon never takes a click meant for
        // the header.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The icon takes half the shorter side: in a box of 30 by 30 it is drawn at 15.
        paintZuvaIcon(painter, rect(), ZuvaIcons::product, std::min(width(), height()) / 2.0,
                      zuva(this).voltageDeep.color());
    }
};

// The product's square: the dim accent, a hairline border and rounded
// corners, with the picture (through the image cache) clipped to them, or the
// fallback box while it loads, when it fails and when there is none.
class ProductThumb final : public QWidget {
public:
    ProductThumb(int size, QWidget* parent = nullptr)
        : QWidget(parent), _size(size), _stack(new QStackedLayout(this)) {
        setObjectName(QStringLiteral("dealHeaderThumb"));
        setFixedSize(size, size);
        _stack->setContentsMargins(st::thumbBorder, st::thumbBorder, st::thumbBorder,
                                   st::thumbBorder);
        // A stacked layout makes the first widget added its current one, so the fallback shows
        // from the start, before any picture is set.
        _fallback = new ProductFallback;
        _stack->addWidget(_fallback);
    }

    void setImageUrl(const QString& url) {
        // The same address is skipped only while its picture still exists, or when it is empty and
        // there is nothing to load. A first call with an empty address also ends here, with the
        // fallback already in view.
        if (url == _url && (_image || url.isEmpty())) return;
        _url = url;
        // Deleting the widget also takes it out of the stack, and the QPointer turns null by
        // itself, so the check above can't mistake the old picture for a live one.
        delete _image;
        if (url.isEmpty()) {
            _stack->setCurrentWidget(_fallback);
            return;
        }
        // The picture fills only what the border leaves on both sides: a size of 40 with a border
        // of 1 gives 38.
        const int inner = _size - 2 * st::thumbBorder;
        _image = new AppImage(url, QSize(inner, inner), QSizeF(inner, inner));
        _image->setObjectName(QStringLiteral("dealHeaderImage"));
        _image->setPlaceholderBuilder([] { return new ProductFallback; });
        _image->setErrorBuilder([](const QString&) { return new ProductFallback; });
        _stack->addWidget(_image);
        _stack->setCurrentWidget(_image);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // The picture keeps to the rounded corners inside the border.
        const QRectF inner = QRectF(rect()).adjusted(st::thumbBorder, st::thumbBorder,
                                                     -st::thumbBorder, -st::thumbBorder);
        QPainterPath path;
        // A mask is read in the child's own coordinates, and the child starts one border in from
        // this widget's corner, so the shape is moved back to begin at 0, 0. The radius shrinks by
        // the border's width to keep the inner curve parallel to the outer one.
        path.addRoundedRect(inner.translated(-st::thumbBorder, -st::thumbBorder),
                            st::thumbRadius - st::thumbBorder, st::thumbRadius - st::thumbBorder);
        const QRegion corners(path.toFillPolygon().toPolygon());
        if (_image) _image->setMask(corners);
        _fallback->setMask(corners);
    }
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& tokens = zuva(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the box is drawn in by half a pixel. A line one pixel
        // wide then covers whole pixels and isn't cut at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(tokens.line.color(), st::thumbBorder));
        painter.setBrush(tokens.voltageDim.color());
        painter.drawRoundedRect(box, st::thumbRadius, st::thumbRadius);
    }

private:
    int _size;
    QStackedLayout* _stack;
    QString _url;
    QPointer<AppImage> _image;
    ProductFallback* _fallback;
};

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
      _thumb(new ProductThumb(embedded ? st::embeddedThumbSize : st::standaloneThumbSize)) {
    setObjectName(QStringLiteral("CollapsiblePactoraHeader"));
    // The height stays at what the pane and the strip ask for together; only the width follows the
    // space around.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(_pane);
    column->addWidget(_strip);
    _pane->setObjectName(QStringLiteral("dealHeaderPane"));
    _strip->setObjectName(QStringLiteral("dealHeaderStrip"));
    _strip->setOnTap(std::move(onStepTap));
    // Embedded, the square leads the pane and onBack is not used. Standing alone, the square moves
    // in front of the actions, and the back control is set only when a handler was given.
    if (embedded) {
        _pane->setLeading(_thumb);
        _pane->setActions({actions});
        _pane->setAccentLine(true);
    } else {
        if (onBack) _pane->setOnBack(std::move(onBack));
        _pane->setActions({_thumb, actions});
    }
    // Comes last because it writes into the pane, the strip and the square, and reads _embedded.
    setDeal(deal, role);
}

// Refills the header in place without building a widget, except for the picture when its address
// changes. Embedded, the subtitle also carries the paID, as in "name · PA 12".
void CollapsiblePactoraHeader::setDeal(const PactoraGroup& deal,
                                       const std::optional<QString>& role) {
    const QString party = otherParty(deal, role);
    _pane->setTitle(deal.productTitle);
    _pane->setSubtitle(_embedded ? party + QStringLiteral(" · PA ") + QString::number(deal.paID)
                                 : party);
    // ProductThumb is local to this file, hence the cast; it holds because the constructor puts
    // nothing else in _thumb.
    static_cast<ProductThumb*>(_thumb)->setImageUrl(deal.productImageUrl);
    _strip->setFields({QString::number(deal.paID), deal.productTitle, amountText(deal),
                       stepName(deal), currentStep(deal), totalSteps(deal)});
}

int CollapsiblePactoraHeader::totalSteps(const PactoraGroup& deal) {
    return int(stepsOf(deal).size());
}

QString CollapsiblePactoraHeader::stepName(const PactoraGroup& deal) {
    const QList<PactoraStepInfo>& steps = stepsOf(deal);
    // Steps count from 0, so in a list of six, step 5 names the last one, and 6 or more means the
    // deal is past them all.
    if (deal.step >= steps.size()) return QStringLiteral("Complete");
    // A negative step is read as the first one instead of indexing before the list.
    return steps[std::max<qint64>(deal.step, 0)].title;
}

// Gives the side the viewer is not on. An empty role equals neither word, so it falls through to
// both call signs, buyer first, as does any other role; the match is exact and in lower case.
QString CollapsiblePactoraHeader::otherParty(const PactoraGroup& deal,
                                             const std::optional<QString>& role) {
    if (role == QLatin1String("buyer")) return deal.sellerCallSign;
    if (role == QLatin1String("seller")) return deal.buyerCallSign;
    return deal.buyerCallSign + QStringLiteral(" ↔ ") + deal.sellerCallSign;
}

QString CollapsiblePactoraHeader::amountText(const PactoraGroup& deal) {
    return numbers::plainRupees(deal.totalAgreedPrice(), u"₹ ");
}

// With six steps, a step of -2 or 0 gives 1, 5 gives 6, and 9 also gives 6, so a finished deal
// shows the full count beside "Complete". The list must hold at least one step, since clamping
// needs its upper bound not to lie below 0.
int CollapsiblePactoraHeader::currentStep(const PactoraGroup& deal) {
    // Clamped before counting from 1: the step comes from outside.
    return int(std::clamp<qint64>(deal.step, 0, totalSteps(deal) - 1) + 1);
}

}  // namespace vornex
