#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <optional>

#include "core/widgets/zuva/zuva_form.h"

namespace vornex::test {

// Walks a form page's steps at a desktop size and at the narrowest window:
// each step opens at its top however far the last one was scrolled, and the
// step header keeps its place and width on every step, long or short,
// because the column gives none of its width to the scroll bar.
inline void expectStepHeaderStaysPut(QWidget& window, QWidget& page, QWidget& header, int steps,
                                     const std::function<void(int)>& showStep) {
    auto* scaffold = page.findChild<ZuvaFormScaffold*>();
    ASSERT_TRUE(scaffold);
    QScrollArea* area = scaffold->scrollArea();
    QScrollBar* bar = area->verticalScrollBar();
    bool stepShown = false;  // the page's first step is not moved to
    for (const QSize size : {QSize(1280, 820), QSize(900, 600)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        std::optional<QRect> first;
        bool scrolled = false;
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(step);
            if (stepShown) bar->setValue(bar->maximum());
            stepShown = true;
            showStep(step);
            QCoreApplication::processEvents();
            EXPECT_EQ(bar->value(), 0) << "of " << bar->maximum();
            const QRect at(header.mapTo(&page, QPoint(0, 0)), header.size());
            if (!first) first = at;
            EXPECT_EQ(at.left(), first->left());
            EXPECT_EQ(at.width(), first->width());
            EXPECT_EQ(area->viewport()->width(), area->width());
            scrolled = scrolled || bar->maximum() > bar->minimum();
        }
        if (size.width() == 900) {
            EXPECT_TRUE(scrolled) << "no step was long enough to scroll";
        }
    }
}

}  // namespace vornex::test
