#pragma once

#include <QWidget>

#include "core/theme/zuva_text_style.h"

namespace vornex {

// A line of the auth screens' own text in the body style, wrapped to the
// width it gets; the error tone paints it in `magma`.
class AuthText : public QWidget {
public:
    enum class Tone { body, mute, error };

    AuthText(const QString& text, Tone tone, Qt::Alignment alignment = Qt::AlignHCenter,
             QWidget* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Long texts wrap: the height follows the width the layout gives.
    void resizeEvent(QResizeEvent* event) override;

private:
    ZuvaTextStyle style() const;
    int wrappedHeight(int width) const;
    int fittedHeight() const;

    QString _text;
    Tone _tone;
    Qt::Alignment _alignment;
};

}  // namespace vornex
