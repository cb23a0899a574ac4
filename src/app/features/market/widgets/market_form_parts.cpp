#include "features/market/widgets/market_form_parts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_decoration.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_panel.h"
#include "core/widgets/zuva/zuva_text.h"

namespace vornex {
namespace {

constexpr QMargins pickerPadding{14, 12, 12, 12};
constexpr double chevronSize = 16;

}  // namespace

ZuvaFormField* namedFormField(const char* name, const QString& label, QWidget* child,
                              ZuvaFormFieldOptions options) {
    return formNamed(new ZuvaFormField(label, child, std::move(options)), name);
}

FormPanelBox::FormPanelBox(const QMargins& padding, std::function<void()> onTap) {
    setOnTap(std::move(onTap));
    setFocusPolicy(Qt::StrongFocus);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(padding);
}

void FormPanelBox::setContent(QWidget* content) {
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    _layout->addWidget(content);
}

void FormPanelBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const ZuvaDecoration look = ZuvaPanel::inactiveLook(zuva(this));
    look.paintBox(painter, box, ZuvaPanel::radius);
    paintInk(painter, box, ZuvaPanel::radius);
    look.paintBorder(painter, box, ZuvaPanel::radius);
    paintFocusRing(painter, box, ZuvaPanel::radius, look.fill);
}

FormPickerTile::FormPickerTile(const QString& placeholder, std::function<void()> onTap)
    : FormPanelBox(pickerPadding, std::move(onTap)), _placeholder(placeholder) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    _text = new ZuvaText(QString(), &ZuvaTextStyles::body);
    _text->setObjectName(QStringLiteral("pickerValue"));
    row->addWidget(_text, 1);
    row->addWidget(new ZuvaIconView(ZuvaIcons::chevron, chevronSize, &ZuvaTokens::inkMute));
    setContent(content);
}

void FormPickerTile::setValue(const QString& value) {
    _text->setText(value.isEmpty() ? _placeholder : value);
    _text->setColor(value.isEmpty() ? std::optional<ZuvaColor>(&ZuvaTokens::inkMute)
                                    : std::nullopt);
}

QString FormPickerTile::shownText() const {
    return _text->text();
}

}  // namespace vornex
