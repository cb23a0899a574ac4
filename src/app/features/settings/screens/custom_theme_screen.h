#pragma once

#include <qcoro/qcorotask.h>
#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/theme/custom_theme_spec.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_page_frame.h"

namespace vornex {

class ProviderContainer;
class ThemeScope;
class ZuvaButton;
class ZuvaSwitch;

// Light or dark, as two equal segments.
class ThemeSegToggle : public QWidget {
    Q_OBJECT
public:
    explicit ThemeSegToggle(std::function<void(bool isDark)> onChanged, QWidget* parent = nullptr);
    bool isDark() const { return _dark; }
    void setDark(bool dark);
    // The segment of that value, for a click.
    QRect segmentRect(bool dark) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(bool)> _onChanged;
    bool _dark = true;
};

// One accent to pick.
class AccentSwatch : public ZuvaInkWell {
    Q_OBJECT
public:
    explicit AccentSwatch(quint32 value, QWidget* parent = nullptr);
    quint32 value() const { return _value; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    quint32 _value;
    bool _selected = false;
};

// A named slider over a painted gradient bar, without a track, its round
// thumb in the accent colour. Mouse and arrow keys move it.
class GradientSlider : public QWidget {
    Q_OBJECT
public:
    using Stops = std::function<std::vector<QColor>(const QWidget*)>;
    GradientSlider(const QString& name, double maximum, Stops stops,
                   std::function<void(double)> onChanged, QWidget* parent = nullptr);

    QString name() const { return _name; }
    double value() const { return _value; }
    double maximum() const { return _maximum; }
    void setValue(double value);
    void setAccent(const QColor& accent);
    // The thumb's centre for a value.
    QPoint thumbCentre(double value) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF barRect() const;
    QRectF travelRect() const;
    void moveTo(double value);

    QString _name;
    double _maximum;
    Stops _stops;
    std::function<void(double)> _onChanged;
    double _value = 0;
    QColor _accent;
    bool _pressed = false;
};

// The spec's theme on a small sample: headline, bubble, button and amount.
class LiveThemePreview : public QFrame {
    Q_OBJECT
public:
    explicit LiveThemePreview(QWidget* parent = nullptr);
    void setSerif(bool serif);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _serif = false;
};

// The custom theme editor: it changes only its own copy of the CustomThemeSpec until
// "Apply theme" stores and selects it, then closes.
class CustomThemeScreen : public ZuvaPageFrame {
    Q_OBJECT
public:
    explicit CustomThemeScreen(ProviderContainer& container, QWidget* parent = nullptr);

    const CustomThemeSpec& spec() const { return _spec; }
    ThemeSegToggle* modeToggle() const { return _toggle; }
    const std::vector<AccentSwatch*>& swatches() const { return _swatches; }
    GradientSlider* hueSlider() const { return _hue; }
    GradientSlider* saturationSlider() const { return _saturation; }
    GradientSlider* lightnessSlider() const { return _lightness; }
    GradientSlider* tintSlider() const { return _tint; }
    ZuvaSwitch* serifSwitch() const { return _serif; }
    ZuvaButton* applyButton() const { return _apply; }
    ThemeScope* previewScope() const { return _scope; }

private:
    void setSpec(const CustomThemeSpec& spec);
    void setAccentComponent(int component, double value);
    QCoro::Task<> apply();

    ProviderContainer& _container;
    CustomThemeSpec _spec;
    ThemeScope* _scope;
    LiveThemePreview* _preview;
    ThemeSegToggle* _toggle;
    std::vector<AccentSwatch*> _swatches;
    GradientSlider* _hue;
    GradientSlider* _saturation;
    GradientSlider* _lightness;
    GradientSlider* _tint;
    ZuvaSwitch* _serif;
    ZuvaButton* _apply;
    bool _applying = false;
};

}  // namespace vornex
