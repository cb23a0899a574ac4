/*
 * Runs the new-post bottom sheet from opening to publishing. showNewsfeedComposeSheet() puts a
 * ComposeSheet on the overlay host and waits for its result; the sheet gathers text and pictures
 * and redraws its controls from a few fields through refresh(). startSubmit() copies that input
 * into a Submission for submitPost(), a free coroutine that compresses and uploads the pictures
 * one by one, creates the post, refreshes the feed and closes the sheet with true. The sheet can
 * go away during an await, so both the picking and the submitting coroutine hold it by QPointer
 * and test that before touching it again.
 */
#include "features/newsfeed/screens/newsfeed_compose_sheet.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_sheet_close_button.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/newsfeed/models/newsfeed_sender.h"
#include "features/newsfeed/newsfeed_style.h"
#include "features/newsfeed/providers/newsfeed_provider.h"
#include "features/newsfeed/widgets/newsfeed_sheet_parts.h"
#include "features/newsfeed/widgets/newsfeed_thumbnail_strip.h"

namespace vornex {

namespace st = newsfeed_style;

namespace {

// Caps the whole post, not one pick: _pickImages() subtracts what is already attached.
constexpr int maxImages = 10;
// Pictures shrink in two passes: the picker is asked for at most 1920 a side at quality 88, then
// submitPost() asks for a copy at most 1600 wide at quality 82.
constexpr int pickQuality = 88;
constexpr double pickMaxSide = 1920;
constexpr ChatImageOptions uploadCompression{.maxWidth = 1600, .quality = 82};
constexpr int maxPostLength = 1000;
constexpr int fieldMinLines = 3;
constexpr int fieldMaxLines = 8;

const QString preparingText = QStringLiteral("Preparing images…");
const QString postingText = QStringLiteral("Posting…");
const QString uploadFailedText = QStringLiteral("Image upload failed — please try again.");
const QString postFailedText = QStringLiteral("Could not post — please try again.");

// `number` counts from 1, so the first of three pictures reads "Uploading 1/3…".
QString uploadingText(int number, int count) {
    return QStringLiteral("Uploading %1/%2…").arg(number).arg(count);
}

// Submission points at the sheet, and the sheet's startSubmit() builds a Submission, so one of the
// two has to be declared ahead.
class ComposeSheet;

// What one submission works with; it runs on when the sheet closes.
struct Submission {
    // Turns null by itself when the sheet is destroyed, which is how submitPost() learns that
    // nobody is looking any more.
    QPointer<ComposeSheet> sheet;
    // Used only after the sheet was found alive once the post is created; without a sheet the
    // submission ends before the feed refresh.
    ProviderContainer* container;
    VornApiService* api;
    NewsfeedComposeTools tools;
    NewsfeedSender sender;
    QString content;
    QStringList images;
};

// Declared here because startSubmit() calls it, while its body needs the complete ComposeSheet.
QCoro::Task<> submitPost(Submission submission);

// The new-post sheet and what it holds: the picked pictures in picking
// order, the submitting flag and the status line.
class ComposeSheet final : public ZuvaSheetCard {
public:
    explicit ComposeSheet(ProviderContainer& container)
        : ZuvaSheetCard(new QWidget, newsfeedSheetHeading(QStringLiteral("New post"),
                                                          QStringLiteral("compose"))),
          _container(container),
          _controller(new TextEditingController({}, this)),
          _input(new ZuvaInput(_controller,
                               {.hint = QStringLiteral("Share something with the drone community…"),
                                .keyboardType = ZuvaKeyboardType::multiline,
                                .maxLines = fieldMaxLines,
                                .minLines = fieldMinLines,
                                .maxLength = maxPostLength,
                                .showCounter = true})),
          _strip(new NewsfeedThumbnailStrip([this](int index) { removeImage(index); })),
          _addPhotos(new ZuvaButton(
              QStringLiteral("Add photo"), [this] { startPicking(); }, ZuvaButtonVariant::ghost,
              ZuvaButtonSize::sm)),
          _status(new ZuvaText(
              {}, [](const QWidget* w) { return zuvaText(w).caption.withSize(st::statusSize); },
              &ZuvaTokens::inkMute)),
          _post(new ZuvaButton(
              QStringLiteral("Post"), [this] { startSubmit(); }, ZuvaButtonVariant::primary,
              ZuvaButtonSize::md)),
          _postSpinner(new ZuvaDroneLoader(st::spinner)) {
        setObjectName(QStringLiteral("newsfeedComposeSheet"));
        setMaximumWidth(st::sheetMaxWidth);
        // refresh() dereferences _close without a test, so this lookup has to come before the
        // first refresh() below.
        _close = findChild<ZuvaSheetCloseButton*>(QStringLiteral("composeClose"));
        _input->setObjectName(QStringLiteral("composeInput"));
        _strip->setObjectName(QStringLiteral("composeImages"));
        _addPhotos->setObjectName(QStringLiteral("composeAddPhotos"));
        _addPhotos->setLeadingIcon(ZuvaIcons::picture);
        _status->setObjectName(QStringLiteral("composeStatus"));
        _status->setMaxLines(1);
        _post->setObjectName(QStringLiteral("composePost"));
        _postSpinner->setObjectName(QStringLiteral("composePosting"));
        buildBody();
        // Typing alone can make the post sendable or empty again, so each change of the text
        // re-evaluates the Post button.
        connect(_controller, &TextEditingController::changed, this, [this] { refresh(); });
        refresh();
        // Opened in its settled look: nothing fades on the way in.
        for (ZuvaButton* button : {_addPhotos, _post}) button->disabledTween().finish();
    }

    // No value hides the status line; a value shows it. submitPost() reports its progress through
    // here.
    void setStatus(std::optional<QString> status) {
        _statusText = std::move(status);
        refresh();
    }

    // The submission ended without a post: everything stays for another try.
    void submissionFailed(const QString& message) {
        // The flag drops before refresh(), which derives every enabled state from it; the other
        // way round the controls would stay locked. Text and pictures are left as they are, so
        // Post can be pressed again at once.
        _submitting = false;
        _statusText.reset();
        refresh();
        showNewsfeedMessage(this, message);
    }

protected:
    void showEvent(QShowEvent* event) override {
        ZuvaSheetCard::showEvent(event);
        // Only the first show moves the focus; a later one leaves it where the user put it.
        if (std::exchange(_focused, true)) return;
        // After the overlay has taken the focus for itself on opening.
        QTimer::singleShot(0, _input, [input = _input] { input->setFocus(Qt::OtherFocusReason); });
    }

private:
    void buildBody() {
        auto* column = new QVBoxLayout(body());
        column->setContentsMargins(st::composePadding);
        column->setSpacing(st::composeGap);
        column->addWidget(_input);
        column->addWidget(_strip);
        auto* row = new QHBoxLayout;
        row->setSpacing(st::statusGap);
        row->addWidget(_addPhotos, 0, Qt::AlignVCenter);
        row->addWidget(_status, 1, Qt::AlignVCenter);
        // The status line takes the free width while it is visible. When it is hidden the layout
        // skips it, and this spacer takes up the width instead.
        row->addStretch();
        // The spinner takes the label's place; the button keeps its width.
        _post->setMinimumWidth(_post->sizeHint().width());
        auto* inside = new QHBoxLayout(_post);
        inside->setContentsMargins({});
        inside->addWidget(_postSpinner, 0, Qt::AlignCenter);
        row->addWidget(_post, 0, Qt::AlignVCenter);
        column->addLayout(row);
    }

    // Brings every control in line with _images, _submitting, _statusText and the text. Code that
    // changes one of these fields calls it afterwards, so no control is switched on or off
    // anywhere else.
    void refresh() {
        _close->setEnabled(!_submitting);
        _strip->setFiles(_images);
        _strip->setVisible(!_images.isEmpty());
        _strip->setRemovable(!_submitting);
        _addPhotos->setLabel(_images.isEmpty() ? QStringLiteral("Add photo")
                                               : QStringLiteral("Add more"));
        _addPhotos->setEnabled(!_submitting);
        _status->setText(_statusText.value_or(QString()));
        _status->setVisible(_statusText.has_value());
        // Whitespace alone does not count as text, but a single picture is enough without any.
        // startSubmit() applies the same rule.
        const bool hasSomething = !_controller->text().trimmed().isEmpty() || !_images.isEmpty();
        _post->setEnabled(hasSomething && !_submitting);
        _post->setLabel(_submitting ? QString() : QStringLiteral("Post"));
        _postSpinner->setVisible(_submitting);
    }

    void removeImage(int index) {
        // The pictures are frozen during a submission. The range test covers an index that no
        // longer fits the list.
        if (_submitting || index < 0 || index >= _images.size()) return;
        _images.removeAt(index);
        refresh();
    }

    void startPicking() {
        FutureExtensions::logIgnored(_pickImages(), QStringLiteral("newsfeed image pick"), _logger);
    }

    // Asks the picker for pictures and appends as many as still fit. It runs as a coroutine on the
    // sheet, so after the await even `this` may be gone.
    QCoro::Task<> _pickImages() {
        if (_submitting) co_return;
        if (_images.size() >= maxImages) {
            showNewsfeedMessage(this,
                                QStringLiteral("You can attach up to %1 images.").arg(maxImages));
            co_return;
        }
        const QPointer<ComposeSheet> self(this);
        // A copy in the coroutine's frame, so the function being awaited stays alive even if the
        // sheet does not.
        const NewsfeedComposeTools tools = _container.read(newsfeedComposeToolsProvider);
        const PlatformImagePicker::Limits limits{
            .maxWidth = pickMaxSide, .maxHeight = pickMaxSide, .imageQuality = pickQuality};
        QStringList picked;
        try {
            picked = co_await tools.pickImages(limits);
        } catch (const std::exception& error) {
            qDebug().noquote() << "Image picker error:" << error.what();
            // A picker that throws is only logged; the pictures attached so far stay untouched.
            co_return;
        }
        // `self` has to be tested before _submitting, which is a member of a sheet that may have
        // been destroyed meanwhile. _submitting is read again because Post may have been pressed
        // while the picker was open.
        if (picked.isEmpty() || !self || _submitting) co_return;
        // Counted after the await, as the list may have changed in between. With 8 attached and 5
        // picked, room is 2: the first 2 are added, the other 3 dropped, and the message reads
        // "Added 2 — limit is 10 images."
        const int room = maxImages - int(_images.size());
        _images += picked.mid(0, room);
        refresh();
        if (picked.size() > room)
            showNewsfeedMessage(
                this, QStringLiteral("Added %1 — limit is %2 images.").arg(room).arg(maxImages));
    }

    // Checks the input and the signed-in user, locks the sheet and starts submitPost(). It returns
    // while that is still running; the outcome comes back through setStatus(), submissionFailed()
    // or the sheet closing.
    void startSubmit() {
        const QString content = _controller->text().trimmed();
        if ((content.isEmpty() && _images.isEmpty()) || _submitting) return;
        // Read at the moment of posting, so a user who signed in or out while the sheet was open
        // is taken into account.
        const std::optional<NewsfeedSender> sender =
            NewsfeedSender::of(_container.read(authProvider).user);
        if (!sender || sender->id.isEmpty()) {
            showNewsfeedMessage(this, QStringLiteral("You need to be signed in to post."));
            return;
        }
        // Set before submitPost() is called: a QCoro task runs at once up to its first suspension,
        // and what it reports from there must find the sheet already locked.
        _submitting = true;
        _statusText = _images.isEmpty() ? std::nullopt : std::optional(preparingText);
        refresh();
        // Filled by position, so the order here has to match the fields of Submission. Text and
        // pictures go in as values, which leaves the submission independent of the sheet's own
        // fields.
        Submission submission{this,
                              &_container,
                              _container.read(vornApiServiceProvider),
                              _container.read(newsfeedComposeToolsProvider),
                              *sender,
                              content,
                              _images};
        FutureExtensions::logIgnored(submitPost(std::move(submission)),
                                     QStringLiteral("newsfeed post"), _logger);
    }

    ProviderContainer& _container;
    LoggerService _logger;
    ZuvaSheetCloseButton* _close = nullptr;
    // Declared before _input on purpose: members are initialised in declaration order, and
    // _input's initialiser uses the controller.
    TextEditingController* _controller;
    ZuvaInput* _input;
    NewsfeedThumbnailStrip* _strip;
    ZuvaButton* _addPhotos;
    ZuvaText* _status;
    ZuvaButton* _post;
    ZuvaDroneLoader* _postSpinner;
    QStringList _images;
    // True from startSubmit() until submissionFailed(). After a successful post it stays set,
    // since the sheet then closes.
    bool _submitting = false;
    std::optional<QString> _statusText;
    bool _focused = false;
};

// The compressed copies of one submission, deleted when it ends, whatever
// its outcome; the picked files themselves are never touched.
class CompressedCopies {
public:
    CompressedCopies() = default;
    CompressedCopies(const CompressedCopies&) = delete;
    CompressedCopies& operator=(const CompressedCopies&) = delete;
    ~CompressedCopies() {
        for (const QString& file : _files) QFile::remove(file);
    }

    void add(const QString& copy, const QString& original) {
        // Compression hands back the picked file itself when it cannot shrink it. Recording that
        // path would make the destructor delete the user's own picture.
        if (copy != original) _files << copy;
    }

private:
    QStringList _files;
};

// One upload at a time, in picking order, so the addresses go out in the
// thumbnails' order. Every step that touches the sheet checks it is open.
QCoro::Task<> submitPost(Submission s) {
    // Lives in the coroutine's frame, so the files are removed at each co_return as well as at the
    // normal end.
    CompressedCopies copies;
    QStringList urls;
    try {
        for (int i = 0; i < s.images.size(); ++i) {
            if (s.sheet) s.sheet->setStatus(uploadingText(i + 1, int(s.images.size())));
            const QString original = s.images[i];
            const ChatImageOptions options = uploadCompression;
            // `s` was taken by value and therefore lives in the frame too; a reference to the
            // caller's Submission would dangle after this first suspension.
            const QString compressed = co_await s.tools.compressImage(original, options);
            // Recorded before the upload, so that the copy is deleted even when the upload throws.
            copies.add(compressed, original);
            urls << co_await s.api->uploadNewsfeedImage(compressed);
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << "[NewsfeedCompose] image upload failed:" << error.what();
        // One failed picture ends the whole submission before any post is created. The addresses
        // gathered so far are dropped with `urls`, and another try starts again from the first
        // picture.
        if (s.sheet) s.sheet->submissionFailed(uploadFailedText);
        co_return;
    }
    // A post without pictures skips the loop and comes straight here, with `urls` empty.
    if (s.sheet) s.sheet->setStatus(postingText);
    const ApiResponse reply = co_await s.api->createNewsfeedPost(
        s.sender.id, s.sender.callSign, s.content, s.sender.photo, urls, s.sender.slug);
    // The post request has gone out by now whether or not the sheet is open; what follows only
    // serves a sheet that is still there.
    if (!s.sheet) co_return;
    if (!reply.success) {
        // The server's own message wins; the general text is used only when the reply carries
        // none.
        s.sheet->submissionFailed(reply.error.value_or(postFailedText));
        co_return;
    }
    // Awaited before closing, so the caller that receives true already has the refreshed feed.
    co_await s.container->notifier(newsfeedProvider).refresh();
    // The refresh was another suspension, so the earlier test of the sheet no longer counts.
    if (!s.sheet) co_return;
    if (OverlayHost* host = OverlayHost::of(s.sheet)) host->close(s.sheet, true);
}

}  // namespace

// Both functions look up their service when they are called, not when the tools are built.
NewsfeedComposeTools NewsfeedComposeTools::system() {
    return {
        .pickImages =
            [](PlatformImagePicker::Limits limits) {
                return PlatformImagePicker::instance().pickMultiImage(limits);
            },
        .compressImage =
            [](QString file, ChatImageOptions options) {
                return StorageService::instance().compressImageForChat(std::move(file), options);
            },
    };
}

QCoro::Task<std::optional<bool>> showNewsfeedComposeSheet(QWidget* context,
                                                          ProviderContainer& container) {
    OverlayHost* host = OverlayHost::of(context);
    // Tested before the sheet is created, so without a host no widget is left over.
    if (!host) co_return std::nullopt;
    auto* sheet = new ComposeSheet(container);
    const SheetOptions options{.scrollControlled = true};
    const QVariant result = co_await host->showModalBottomSheet(sheet, options);
    // Only submitPost() closes with true. A dismissal without a result gives an invalid variant,
    // and that, like false, becomes none.
    if (result.isValid() && result.toBool()) co_return true;
    co_return std::nullopt;
}

}  // namespace vornex
