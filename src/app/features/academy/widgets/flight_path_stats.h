#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "data/models/academy_models.h"

namespace vornex {

class ProviderContainer;

// The learner's counters over the path, from pilotProgressProvider (the
// empty progress while there is none): four equal tiles on the panel colour
// with a line under them, each an icon and a value over a label.
class FlightPathStats : public QWidget {
public:
    explicit FlightPathStats(ProviderContainer& container, QWidget* parent = nullptr);

    struct Tile {
        QString value;
        QString label;
    };
    std::array<Tile, 4> tiles() const;

    // Hours with one decimal, halves rounded away from zero: 14.25 → "14.3".
    static QString hoursText(double hours);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _refresh();

    ProviderContainer& _container;
    PilotProgress _progress;
};

}  // namespace vornex
