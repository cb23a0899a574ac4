#pragma once
// The sample program in the bench's process with its buyer signed in: the
// window shows the buyer's home screen.

#include <QTest>
#include <cstdio>

#include "features/auth/providers/auth_provider.h"
#include "features/home/screens/home_screen.h"
#include "main.h"
#include "main_window.h"
#include "platform/state/provider_container.h"
#include "sample/program/sample_program.h"

namespace vornex::bench {

// The buyer's home screen; none (said on stderr, under `program`'s name) when
// the buyer could not sign in or the screen never showed.
inline HomeScreen* signInSampleBuyer(sample::SampleApp& sample, MainWindow& window,
                                     const char* program) {
    window.resize(MainWindow::initialContentSize);
    QCoro::waitFor(runApp(window, sample.services()));
    ProviderContainer& container = sample.services().container();
    const sample::SampleAccount buyer = sample.service().account(QStringLiteral("buyer"));
    if (!QCoro::waitFor(
            container.notifier(authProvider).signInWithEmail(buyer.email, buyer.password))) {
        std::fprintf(stderr, "%s: the buyer could not sign in\n", program);
        return nullptr;
    }
    if (!QTest::qWaitFor([&] { return window.findChild<HomeScreen*>() != nullptr; }, 20000)) {
        std::fprintf(stderr, "%s: the buyer's home screen never showed\n", program);
        return nullptr;
    }
    return window.findChild<HomeScreen*>();
}

}  // namespace vornex::bench
