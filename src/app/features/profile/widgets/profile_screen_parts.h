#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

class ZuvaAppearanceSegmented;
class ZuvaAvatar;
class ZuvaButton;
class ZuvaText;

namespace platform {
class PackageInfo;
struct PackageInfoData;
}  // namespace platform

// The profile screen's pieces.
namespace profile_parts {

// Who is signed in: a 48-px avatar (initials, photo, online dot), the name
// on one line cut with "…", the handle in monospace when there is one, and
// the small ghost "EDIT" button.
class ProfileHeader : public QWidget {
    Q_OBJECT
public:
    explicit ProfileHeader(std::function<void()> onEdit, QWidget* parent = nullptr);

    void setUser(const QString& name, const QString& initials, const QString& photoUrl, bool online,
                 const std::optional<QString>& handle);

    ZuvaText* name() const { return _name; }
    ZuvaText* handle() const { return _handle; }
    ZuvaAvatar* avatar() const { return _avatar; }
    ZuvaButton* editButton() const { return _edit; }

private:
    QWidget* _avatarHolder;
    ZuvaAvatar* _avatar = nullptr;
    QString _avatarKey;
    ZuvaText* _name;
    ZuvaText* _handle;
    ZuvaButton* _edit;
};

// A section's title, upper-cased in a small monospace face on the secondary paper.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SectionHeader(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    ZuvaText* text() const { return _text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaText* _text;
};

// A row: a 20-px icon, the title and a one-line subtitle, then an optional
// short value in monospace and a chevron; a divider under it unless it ends
// its section. It runs its action on a click, Enter or Space.
class ProfileRow : public ZuvaInkWell {
    Q_OBJECT
public:
    ProfileRow(ZuvaIcon icon, bool lastOfSection, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    void setValue(const QString& value);
    ZuvaText* title() const { return _title; }
    ZuvaText* subtitle() const { return _subtitle; }
    ZuvaText* value() const { return _value; }
    bool isLastOfSection() const { return _last; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _last;
    ZuvaText* _title;
    ZuvaText* _subtitle;
    ZuvaText* _value;
};

// The appearance row: its title and the three-way System / Light / Dark choice.
class ThemeRow : public QWidget {
    Q_OBJECT
public:
    explicit ThemeRow(std::function<void(int)> onChanged, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& system, const QString& light,
                  const QString& dark);
    ZuvaText* title() const { return _title; }
    ZuvaAppearanceSegmented* segments() const { return _segments; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaText* _title;
    ZuvaAppearanceSegmented* _segments;
};

// Sign-out, in the danger colour, with a divider above it.
class SignOutRow : public ZuvaInkWell {
    Q_OBJECT
public:
    explicit SignOutRow(QWidget* parent = nullptr);
    void setText(const QString& text);
    ZuvaText* text() const { return _text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaText* _text;
};

// The application's version, asked of the platform's application-version
// information once built: empty until it answers (and for good when there is
// none, or it fails), then one muted, centred line.
class AppVersionFooter : public QWidget {
    Q_OBJECT
public:
    AppVersionFooter(platform::PackageInfo* info, const QString& sourceRevision,
                     QWidget* parent = nullptr);

    // "Vornex · v1.0.0 (7) · 0123456": the revision cut to 7 characters, and
    // left out with its separator when empty.
    static QString text(const platform::PackageInfoData& info, const QString& sourceRevision);

    QString shownText() const;

private:
    QCoro::Task<> _load(platform::PackageInfo* info, QString sourceRevision);

    ZuvaText* _text;
};

}  // namespace profile_parts
}  // namespace vornex
