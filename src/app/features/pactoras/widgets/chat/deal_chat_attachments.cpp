#include "features/pactoras/widgets/chat/deal_chat_attachments.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/providers/device_services_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "core/utils/keyboard_utils.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_sheet_close_button.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/repositories/pactora_repository.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/services/deal_media_sender.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat/sticker_picker.h"
#include "features/pactoras/widgets/deal_room_context.h"
#include "platform/files/document_picker.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace {

const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

constexpr int buttonSize = 32;
constexpr double buttonIconSize = 20;
constexpr int tileSide = 56;
constexpr int tileRadius = 16;
constexpr double tileIconSize = 26;
constexpr double tileLabelSize = 12;
constexpr int tileLabelGap = 6;
constexpr int optionColumns = 4;
constexpr int sheetRowGap = 16;
constexpr QMargins sheetPadding{16, 4, 16, 16};

constexpr ZuvaIcon imagesIcon{0xE836};       // images
constexpr ZuvaIcon videoCameraIcon{0xE4DA};  // video camera
constexpr ZuvaIcon smileyIcon{0xE436};       // smiley
constexpr ZuvaIcon fileIcon{0xE230};         // file

// Progress strip.
constexpr int stripHeight = 44;
constexpr QMargins stripPadding{16, 8, 16, 8};
constexpr int loaderSize = 16;
constexpr int stripGap = 10;
constexpr int barHeight = 3;
constexpr double stripTextSize = 12;

struct OptionLook {
    AttachmentOption option;
    const char* label;
    ZuvaIcon icon;
    Argb ZuvaTokens::*tint;
};

const OptionLook looks[] = {
    {AttachmentOption::photo, "Photo", imagesIcon, &ZuvaTokens::violet},
    {AttachmentOption::camera, "Camera", ZuvaIcons::camera, &ZuvaTokens::pink},
    {AttachmentOption::video, "Video", videoCameraIcon, &ZuvaTokens::rose},
    {AttachmentOption::stickers, "Stickers", smileyIcon, &ZuvaTokens::honor},
    {AttachmentOption::file, "File", fileIcon, &ZuvaTokens::teal},
};

ZuvaTextStyle tileLabelStyle(const QWidget* w) {
    return zuvaSansText(zuvaText(w), tileLabelSize, 500, zuva(w).inkSoft);
}

// One option of the sheet: its tinted tile and its label below.
class AttachmentTile final : public ZuvaInkWell {
public:
    AttachmentTile(const OptionLook& look, std::function<void()> onTap) : _look(look) {
        setObjectName(QStringLiteral("attachment_") + QString::fromLatin1(look.label).toLower());
        setAccessibleName(QString::fromLatin1(look.label));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setOnTap(std::move(onTap));
    }

    QSize sizeHint() const override {
        const double label = measureText(QStringLiteral("M"), tileLabelStyle(this)).height();
        return {tileSide, int(std::ceil(tileSide + tileLabelGap + label))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ZuvaTokens& t = zuva(this);
        const Argb tint = t.*_look.tint;
        const QRectF square((width() - tileSide) / 2.0, 0, tileSide, tileSide);
        const Argb fill = tint.withOpacity(0.15);
        QPainterPath shape;
        shape.addRoundedRect(square, tileRadius, tileRadius);
        p.fillPath(shape, fill.color());
        paintInk(p, square, tileRadius);
        paintFocusRing(p, square, tileRadius, fill);
        paintZuvaIcon(p, square, _look.icon, tileIconSize, tint.color());
        drawText(p, QRectF(0, square.bottom() + tileLabelGap, width(), height() - tileSide),
                 QString::fromLatin1(_look.label), tileLabelStyle(this), Qt::AlignHCenter, 1);
    }

private:
    OptionLook _look;
};

QWidget* sheetHeading() {
    auto* heading = new QWidget;
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(sheetPadding.left(), 0, sheetPadding.right(), 8);
    auto* title = new ZuvaText(
        QStringLiteral("Share"),
        [](const QWidget* w) {
            ZuvaTextStyle style = zuvaText(w).title;
            style.size = 18;
            return style;
        },
        &ZuvaTokens::ink);
    title->setObjectName(QStringLiteral("attachment_sheet_title"));
    row->addWidget(title, 1, Qt::AlignVCenter);
    row->addWidget(new ZuvaSheetCloseButton, 0, Qt::AlignVCenter);
    return heading;
}

}  // namespace

// --- AttachmentSheet ---------------------------------------------------------

AttachmentSheet::AttachmentSheet(std::function<void(AttachmentOption)> onChoose, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("AttachmentSheet"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(sheetPadding);
    grid->setVerticalSpacing(sheetRowGap);
    for (int column = 0; column < optionColumns; ++column) grid->setColumnStretch(column, 1);
    int i = 0;
    for (const OptionLook& look : looks) {
        const AttachmentOption option = look.option;
        auto* tile = new AttachmentTile(look, [onChoose, option] {
            if (onChoose) onChoose(option);
        });
        _options << tile;
        grid->addWidget(tile, i / optionColumns, i % optionColumns);
        ++i;
    }
}

ZuvaSheetCard* AttachmentSheet::card(AttachmentSheet* sheet) {
    auto* card = new ZuvaSheetCard(sheet, sheetHeading());
    card->setObjectName(QStringLiteral("attachment_sheet"));
    return card;
}

// --- UploadProgressBar -------------------------------------------------------

UploadProgressBar::UploadProgressBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UploadProgressBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* loader = new ZuvaDroneLoader(loaderSize, this);
    loader->move(stripPadding.left(), (stripHeight - loaderSize) / 2);
    hide();
}

void UploadProgressBar::setState(const UploadState& state) {
    int count = 0;
    double sum = 0;
    for (const UploadItem& item : state.uploads) {
        if (item.status != UploadStatus::uploading) continue;
        ++count;
        if (std::isfinite(item.progress)) sum += item.progress;
    }
    const double mean = count > 0 ? sum / count : 0;
    _count = count;
    _progress = std::isfinite(mean) ? std::clamp(mean, 0.0, 1.0) : 0.0;
    setVisible(count > 0);
    update();
}

QString UploadProgressBar::label() const {
    return QStringLiteral("Uploading %1 file%2...")
        .arg(_count)
        .arg(_count >= 2 ? QStringLiteral("s") : QString());
}

QString UploadProgressBar::percent() const {
    return QString::number(int(_progress * 100)) + u'%';
}

QSize UploadProgressBar::sizeHint() const {
    return {200, stripHeight};
}

void UploadProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    p.fillRect(rect(), t.voltage.withOpacity(0.08).color());
    const QRect inner = rect().marginsRemoved(stripPadding);
    const ZuvaTextStyle text = zuvaSansText(zuvaText(this), stripTextSize, 500, t.ink);
    const ZuvaTextStyle number = zuvaSansText(zuvaText(this), stripTextSize, 600, t.voltageText);
    const QString share = percent();
    const double shareWidth = measureText(share, number).width();
    const double left = inner.left() + loaderSize + stripGap;
    const double right = inner.right() - shareWidth - stripGap;
    const double lineHeight = measureText(QStringLiteral("M"), text).height();
    const double top = inner.top() + (inner.height() - lineHeight - 4 - barHeight) / 2;
    drawText(p, QRectF(left, top, std::max(0.0, right - left), lineHeight), label(), text,
             Qt::AlignLeft | Qt::AlignTop, 1);
    const QRectF track(left, top + lineHeight + 4, std::max(0.0, right - left), barHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(t.line.color());
    p.drawRoundedRect(track, barHeight / 2.0, barHeight / 2.0);
    p.setBrush(t.voltage.color());
    p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * _progress, barHeight),
                      barHeight / 2.0, barHeight / 2.0);
    drawText(p, QRectF(inner.right() - shareWidth, inner.top(), shareWidth, inner.height()), share,
             number, Qt::AlignRight | Qt::AlignVCenter, 1);
}

// --- DealChatAttachments -----------------------------------------------------

DealChatAttachments::DealChatAttachments(DealRoomContext& room, QWidget* buttonPlace)
    : QObject(room.view()), _room(room) {
    _button = new ZuvaIconButton(
        ZuvaIcons::paperclip,
        [this] { FutureExtensions::logIgnored(showAttachmentOptions(), "attachments", logger()); },
        buttonSize, buttonIconSize, ZuvaIconTone::mute, QStringLiteral("Attach"));
    _button->setObjectName(QStringLiteral("composer_attach"));
    buttonPlace->layout()->addWidget(_button);

    _progress = new UploadProgressBar;
    _room.place(DealRoomContext::Place::uploadProgress)->layout()->addWidget(_progress);
    // The strip is an extra: without Cloud Storage the chat goes on without it.
    try {
        _uploads = _room.container().watch(
            uploadNotifierProvider,
            [this](const UploadState& state) { _progress->setState(state); });
        _progress->setState(_room.container().read(uploadNotifierProvider));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("Deal chat without its upload progress: ") +
                         QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> DealChatAttachments::showAttachmentOptions() {
    KeyboardUtils::dismissKeyboard(_room.view());
    OverlayHost* host = OverlayHost::of(_room.view());
    if (!host) co_return;
    const QPointer<DealChatAttachments> self(this);
    auto* sheet = new AttachmentSheet({});
    ZuvaSheetCard* card = AttachmentSheet::card(sheet);
    const QPointer<OverlayHost> at(host);
    for (const OptionLook& look : looks) {
        const AttachmentOption option = look.option;
        sheet->option(option)->setOnTap([at, card, option] {
            if (at) at->close(card, int(option));
        });
    }
    auto showing = host->showModalBottomSheet(card);
    const QVariant chosen = co_await std::move(showing);
    if (!self || !chosen.isValid()) co_return;
    auto running = self->_run(AttachmentOption(chosen.toInt()));
    co_await std::move(running);
}

QCoro::Task<> DealChatAttachments::_run(AttachmentOption option) {
    switch (option) {
        case AttachmentOption::photo: {
            auto picking = handleImagePicker();
            co_await std::move(picking);
            break;
        }
        case AttachmentOption::camera: {
            auto picking = handleCamera();
            co_await std::move(picking);
            break;
        }
        case AttachmentOption::video: {
            auto picking = handleVideoPicker();
            co_await std::move(picking);
            break;
        }
        case AttachmentOption::stickers: {
            auto picking = showStickerPicker();
            co_await std::move(picking);
            break;
        }
        case AttachmentOption::file: {
            auto picking = handleFilePicker();
            co_await std::move(picking);
            break;
        }
    }
}

DealMediaPicker::Send DealChatAttachments::_toChat() const {
    const DealMediaSender sender = _room.mediaSender();
    return [sender](QStringList files) { return sender.uploadAndSendMedia(std::move(files)); };
}

QCoro::Task<> DealChatAttachments::handleImagePicker() {
    return DealMediaPicker(_room.imagePicker()).sendPhotos(_toChat(), _room.errorReport());
}

QCoro::Task<> DealChatAttachments::handleCamera() {
    return DealMediaPicker(_room.imagePicker()).sendCameraShot(_toChat(), _room.errorReport());
}

QCoro::Task<> DealChatAttachments::handleVideoPicker() {
    return DealMediaPicker(_room.imagePicker()).sendVideo(_toChat(), _room.errorReport());
}

QCoro::Task<> DealChatAttachments::handleFilePicker() {
    const DealRoomContext::ErrorReport report = _room.errorReport();
    const DealMediaSender sender = _room.mediaSender();
    try {
        platform::DocumentPicker* picker = _room.container().read(documentPickerProvider);
        if (!picker) throw std::runtime_error("No document picker on this platform");
        auto picking = picker->pickFiles(DealMediaSender::documentExtensions());
        const QStringList picked = co_await std::move(picking);
        QStringList files;
        for (const QString& path : picked)
            if (!path.isEmpty()) files << path;
        if (files.isEmpty()) co_return;
        auto sending = sender.uploadAndSendMedia(files);
        co_await std::move(sending);
    } catch (const std::exception&) {
        report(QStringLiteral("Failed to pick files: ") +
               describeFailure(std::current_exception()));
    }
}

QCoro::Task<> DealChatAttachments::showStickerPicker() {
    KeyboardUtils::dismissKeyboard(_room.view());
    OverlayHost* host = OverlayHost::of(_room.view());
    if (!host) co_return;
    const QPointer<DealChatAttachments> self(this);
    const QPointer<OverlayHost> at(host);
    StickerPicker* picker = nullptr;
    picker = new StickerPicker([at, &picker](const QString& sticker, const QString& label) {
        if (at && picker) at->close(picker, QStringList{sticker, label});
    });
    SheetOptions options;
    options.scrollControlled = true;
    options.scrimColor = Argb(0x00000000);
    auto showing = host->showModalBottomSheet(picker, options);
    const QVariant chosen = co_await std::move(showing);
    if (!self || !chosen.isValid()) co_return;
    const QStringList pair = chosen.toStringList();
    if (pair.size() == 2) self->sendSticker(pair[0], pair[1]);
}

namespace {

QCoro::Task<> sendStickerText(PactoraRepository* repository, QString text, QString paID,
                              QPointer<DealRoomContext> room, DealRoomContext::ErrorReport report) {
    try {
        auto sending = repository->sendMessage(text, paID);
        co_await std::move(sending);
        if (room) room->operations().scrollToBottom();
    } catch (const std::exception&) {
        report(QStringLiteral("Failed to send sticker: ") +
               describeFailure(std::current_exception()));
    }
}

}  // namespace

void DealChatAttachments::sendSticker(const QString& sticker, const QString& label) {
    PactoraRepository* repository = nullptr;
    try {
        repository = _room.container().read(pactoraRepositoryProvider);
    } catch (const std::exception&) {
        return _room.showError(QStringLiteral("Failed to send sticker: ") +
                               describeFailure(std::current_exception()));
    }
    FutureExtensions::logIgnored(
        sendStickerText(repository, sticker + u' ' + label, _room.dealId(),
                        QPointer<DealRoomContext>(&_room), _room.errorReport()),
        QStringLiteral("sendMessage"), logger());
}

}  // namespace vornex
