#include "features/pactoras/widgets/chat/chat_empty_state.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/pactoras/pactoras_style.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

// The round tinted badge with the chat outline.
class Badge final : public QWidget {
public:
    Badge() { setFixedSize(st::emptyBadge, st::emptyBadge); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ZuvaTokens& t = zuva(this);
        p.setPen(Qt::NoPen);
        p.setBrush(t.voltageDim.color());
        p.drawEllipse(QRectF(rect()));
        paintZuvaIcon(p, QRectF(rect()), ZuvaIcons::chat, st::emptyBadgeIcon,
                      t.voltageDeep.color());
    }
};

ZuvaText* centredText(const QString& text, double size, int weight, double opacity,
                      const char* name) {
    auto* label = new ZuvaText(text, [size, weight, opacity](const QWidget* w) {
        ZuvaTextStyle style =
            zuvaSansText(zuvaText(w), size, weight, zuva(w).ink.withOpacity(opacity));
        style.fallbackFamilies << QString::fromLatin1(st::emojiFamily);
        return style;
    });
    label->setAlignment(Qt::AlignHCenter);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

ChatEmptyState::ChatEmptyState(std::function<void(const QString&)> onOpener,
                               std::function<void(const QString&)> onInvite, QWidget* parent)
    : QScrollArea(parent), _onInvite(std::move(onInvite)), _invites(new QWidget) {
    setObjectName(QStringLiteral("chat_empty_state"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(st::statePadding);
    column->setSpacing(st::emptyGap);
    column->addStretch(1);
    column->addWidget(new Badge, 0, Qt::AlignHCenter);
    column->addWidget(centredText(QStringLiteral("No messages yet"), st::emptyTitleSize, 600,
                                  st::emptyTitleOpacity, "chat_empty_title"));
    column->addWidget(centredText(QStringLiteral("Start the conversation about your\nPactora "
                                                 "transaction"),
                                  st::emptyBodySize, 400, st::emptyBodyOpacity, "chat_empty_body"));

    auto* openers = new QHBoxLayout;
    openers->setSpacing(st::openerGap);
    openers->addStretch(1);
    const std::pair<QString, QString> quick[] = {
        {QStringLiteral("Say hello 👋"), QStringLiteral("Hello!")},
        {QStringLiteral("Ask about item"), QStringLiteral("Can you tell me more about the item?")},
    };
    for (std::size_t i = 0; i < 2; ++i) {
        const QString text = quick[i].second;
        _openers[i] = new ZuvaButton(
            quick[i].first, [onOpener, text] { onOpener(text); }, ZuvaButtonVariant::secondary,
            ZuvaButtonSize::sm);
        openers->addWidget(_openers[i]);
    }
    openers->addStretch(1);
    column->addLayout(openers);

    auto* invites = new QVBoxLayout(_invites);
    invites->setContentsMargins({});
    invites->setSpacing(0);
    column->addWidget(_invites);
    column->addStretch(1);
    setUpZuvaScrollArea(this, content, Qt::ScrollBarAsNeeded);
}

QStringList ChatEmptyState::inviteNamesFor(const PactoraGroup& deal,
                                           const std::optional<QString>& role) {
    QStringList names;
    if (role == QLatin1String("buyer"))
        names << deal.sellerCallSign;
    else if (role == QLatin1String("seller"))
        names << deal.buyerCallSign;
    else
        names << deal.buyerCallSign << deal.sellerCallSign;
    names.removeAll(QString());
    return names;
}

void ChatEmptyState::setDeal(const PactoraGroup& deal, const std::optional<QString>& role) {
    const QStringList names = inviteNamesFor(deal, role);
    if (names == _inviteNames && _inviteButtons.size() == names.size()) return;
    _inviteNames = names;
    _inviteButtons.clear();
    auto* column = static_cast<QVBoxLayout*>(_invites->layout());
    while (QLayoutItem* item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& name : names) {
        column->addSpacing(st::inviteGap);
        auto* button = new ZuvaButton(
            QStringLiteral("WhatsApp ") + name, [this, name] { _onInvite(name); },
            ZuvaButtonVariant::primary, ZuvaButtonSize::md);
        button->setLeadingIcon(ZuvaIcons::chat);
        column->addWidget(button, 0, Qt::AlignHCenter);
        _inviteButtons << button;
    }
    _invites->setVisible(!names.isEmpty());
}

QString ChatEmptyState::whatsappInviteMessage(const QString& name, const PactoraGroup& deal,
                                              const QString& publicWebUrl,
                                              const QString& storePageUrl) {
    QString web = publicWebUrl;
    if (!web.endsWith(QLatin1Char('/'))) web += QLatin1Char('/');
    const QString number = QString::number(deal.paID);
    return QStringLiteral("Hey ") + name + QStringLiteral("! 👋\n") + QStringLiteral("\n") +
           QStringLiteral("Let's run our deal — ") + deal.productTitle +
           QStringLiteral(" (Pactora #") + number +
           QStringLiteral(
               ") — inside the new Vornex app. It has Pactora escrow + chat built "
               "in, so the whole transaction stays in one place: safer and faster, "
               "with no constant switching between WhatsApp and the Vorn app.\n") +
           QStringLiteral("\n") + QStringLiteral("Open this Pactora: ") + web +
           QStringLiteral("pactora/") + number + QStringLiteral("\n") +
           QStringLiteral("Get Vornex on Google Play: ") + storePageUrl + QStringLiteral("\n");
}

QString ChatEmptyState::whatsAppShareUrl(const QString& text) {
    return QStringLiteral("https://wa.me/?text=") +
           QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace vornex
