#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace vornex {

class AppImageMemoryCache;

class ZuvaText;

// The public profile's pieces.
namespace pilot_profile {

// A round picture with a border in the deep accent, the photo scaled to cover
// it; the upper-cased first character of the name (or "?") on the secondary
// paper while there is no photo, while it loads and when it fails.
class PilotAvatar : public QWidget {
    Q_OBJECT
public:
    PilotAvatar(const QString& name, const QString& photoUrl, QWidget* parent = nullptr);

    void setMemoryCache(AppImageMemoryCache* cache) { _cache = cache; }
    QString initial() const { return _initial; }
    QString photoUrl() const { return _photoUrl; }
    bool showsPhoto() const { return !_photo.isNull(); }
    QSize sizeHint() const override;

signals:
    // The photo arrived, or failed (showsPhoto() tells which).
    void photoSettled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _initial;
    QString _photoUrl;
    AppImageMemoryCache* _cache = nullptr;
    QString _requestedKey;
    QImage _photo;
};

// One of the three number boxes: a bold monospace value over an upper-cased label.
class StatBox : public QWidget {
    Q_OBJECT
public:
    StatBox(const QString& value, const QString& label, QWidget* parent = nullptr);
    ZuvaText* value() const { return _value; }
    ZuvaText* label() const { return _label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaText* _value;
    ZuvaText* _label;
};

// The seller level's pill: a small medal and its text.
class SellerBadge : public QWidget {
    Q_OBJECT
public:
    explicit SellerBadge(const QString& text, QWidget* parent = nullptr);
    QString text() const { return _text; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
};

}  // namespace pilot_profile
}  // namespace vornex
