#pragma once

#include "core/widgets/zuva/zuva_page_frame.h"

namespace vornex {

class Clock;
class ZuvaText;

// The short, fixed privacy policy. "Last updated: " shows the clock's year,
// read again at each build of the page (each show).
class PrivacyPolicyScreen : public ZuvaPageFrame {
    Q_OBJECT

public:
    explicit PrivacyPolicyScreen(Clock& clock, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _updateYear();

    Clock& _clock;
    ZuvaText* _updated;
};

}  // namespace vornex
