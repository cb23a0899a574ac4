#pragma once

#include <QObject>

namespace vornex::platform {

// Whether the system's appearance is dark. Tests hand in a source of their own.
class ColorSchemeSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isDark() const = 0;

signals:
    // The answer of isDark() changed.
    void changed();
};

// The platform theme's own palette: dark when its window colour's lightness
// is below one half. Qt 6.4 has no colour-scheme hint, and the application
// palette is the kit's, so the platform theme is asked directly; it is read
// again when the platform reports a theme or palette change.
class PlatformColorScheme final : public ColorSchemeSource {
    Q_OBJECT

public:
    explicit PlatformColorScheme(QObject* parent = nullptr);

    bool isDark() const override { return _dark; }

    // The process-wide source (made on first use, with the application).
    static PlatformColorScheme& instance();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool readIsDark();

    bool _dark;
};

}  // namespace vornex::platform
