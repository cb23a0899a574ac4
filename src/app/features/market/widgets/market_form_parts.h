#pragma once

#include <QMargins>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_image_grid_field.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_value_fields.h"

namespace vornex {

class ZuvaText;

// The parts the market's step forms (listings, auctions) share.

template <typename W>
W* formNamed(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A labelled field row named `name`.
ZuvaFormField* namedFormField(const char* name, const QString& label, QWidget* child,
                              ZuvaFormFieldOptions options = {});

// The photo grid of a form: up to 10 photos, picked at quality 85 and at most
// 1920 px a side; each change goes to `onChanged` as the whole list.
ZuvaImageGridField* formPhotoGrid(const char* name,
                                  std::function<void(const QList<ZuvaImageRef>&)> onChanged);
// The condition's four choices under the hint "Select condition"; a stored
// condition that is none of them shows the hint.
ZuvaDropdownField* conditionDropdown(const char* name,
                                     std::function<void(const QString&)> onChosen);
// The WhatsApp number's input: a phone icon first, the phone keyboard.
ZuvaInput* whatsappInput(TextEditingController* controller);

// One step of a form: a column of sections 24 px apart, updated in place
// from each new state of the form.
template <typename State>
class FormStep : public QWidget {
public:
    virtual void apply(const State& state) = 0;

protected:
    explicit FormStep(QWidget* parent) : QWidget(parent) {
        _layout = new QVBoxLayout(this);
        _layout->setContentsMargins(0, 0, 0, 0);
        _layout->setSpacing(sectionGap);
    }
    ZuvaFormSection* addSection(const QString& title, const QString& description,
                                const std::vector<QWidget*>& children, int spacing = 16) {
        auto* section = new ZuvaFormSection(title, description, children, spacing);
        _layout->addWidget(section);
        return section;
    }
    void finish() { _layout->addStretch(); }

private:
    static constexpr int sectionGap = 24;
    QVBoxLayout* _layout;
};

// Shows `state`'s step in `host` (a vertical layout's owner): a new step's
// widget made by `make` (null for none) replaces the one of another step,
// then the step shown takes the state.
template <typename State>
void showFormStep(QWidget* host, QWidget*& step, int& shownStep, const State& state,
                  const std::function<FormStep<State>*(int)>& make) {
    if (state.currentStep != shownStep) {
        delete step;
        step = make(state.currentStep);
        if (step) host->layout()->addWidget(step);
        shownStep = state.currentStep;
    }
    if (step) static_cast<FormStep<State>*>(step)->apply(state);
}

// A tappable box drawn as the kit's panel, holding one content widget inset
// by `padding`; Enter and Space tap it too. The market forms' tiles and
// review blocks build on it.
class FormPanelBox : public ZuvaInkWell {
protected:
    FormPanelBox(const QMargins& padding, std::function<void()> onTap);
    void setContent(QWidget* content);
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* _layout;
};

// A tile showing a chosen value, or a softer placeholder, with a chevron;
// a tap runs its action.
class FormPickerTile : public FormPanelBox {
public:
    FormPickerTile(const QString& placeholder, std::function<void()> onTap);

    void setValue(const QString& value);
    // The text shown: the value, or the placeholder.
    QString shownText() const;

private:
    QString _placeholder;
    ZuvaText* _text;
};

// A tappable summary of one step of a form: its title as an eyebrow, an
// optional figure the caller fills (followed by `figureGap`), its lines of
// text and a chevron at the right edge.
class FormReviewBlock : public FormPanelBox {
public:
    FormReviewBlock(const QString& title, std::function<void()> onTap, QWidget* figure = nullptr,
                    int figureGap = 0);

    void setLines(const QStringList& lines);
    QStringList lines() const { return _lineTexts; }

private:
    QVBoxLayout* _column;
    QList<ZuvaText*> _lines;
    QStringList _lineTexts;
};

}  // namespace vornex
