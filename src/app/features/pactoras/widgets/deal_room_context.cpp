/*
 * Holds what the parts of one deal's chat share: the deal, a box for each place, the message
 * text's controller and the modes. Each setter stores its value first and then emits, so a
 * listener that reads back sees the new state. Callbacks handed out for work that may outlast the
 * chat hold the context by QPointer and check it when they run.
 */
#include "features/pactoras/widgets/deal_room_context.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "core/navigation/overlay_host.h"
#include "core/services/platform_image_picker.h"
#include "core/theme/app_theme.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "features/pactoras/services/deal_media_sender.h"

namespace vornex {

namespace {

// A place's box: a column its owner fills.
QWidget* placeBox(const char* name) {
    // Made without a parent, so the box belongs to nobody until it is placed in a widget or
    // layout.
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("chat_place_") + QString::fromLatin1(name));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins({});
    column->setSpacing(0);
    return box;
}

}  // namespace

// The id is read from _deal because the parameter has already been moved from, so _deal must stay
// declared before _dealId.
DealRoomContext::DealRoomContext(ProviderContainer& container, QWidget& view, Deal deal)
    : _container(container),
      _view(&view),
      _deal(std::move(deal)),
      _dealId(_deal.group.id),
      // The view's: the composer's input may outlive this state by a moment.
      _messageController(new TextEditingController({}, &view)) {
    static constexpr std::array<const char*, placeCount> names{
        "pinnedBar",         "messageArea",     "uploadProgress", "dealControls",
        "agreedPriceBar",    "typingIndicator", "selectionBar",   "editingIndicator",
        "replyingIndicator", "mentionBar",      "composer"};
    // Box and name share an index, so box 0 becomes "chat_place_pinnedBar" and box 10
    // "chat_place_composer". A new place needs its name at the matching position.
    for (int i = 0; i < placeCount; ++i) _places[std::size_t(i)] = placeBox(names[std::size_t(i)]);
}

// Emits on every call, even for an equal deal. _dealId keeps its value from construction, so the
// new deal has to be the same one in a later state.
void DealRoomContext::setDeal(Deal deal) {
    _deal = std::move(deal);
    emit dealChanged();
}

// The step is read now, so a sender made before a step change still carries the earlier step.
DealMediaSender DealRoomContext::mediaSender() const {
    const QPointer<const DealRoomContext> room(this);
    DealMediaSender::Feedback feedback{.showError = errorReport(),
                                       .scrollToBottom =
                                           [room] {
                                               // Looked up when called, not when the sender is
                                               // made, so an operation set later is found and one
                                               // never set is passed over.
                                               if (room && room->operations().scrollToBottom)
                                                   room->operations().scrollToBottom();
                                           },
                                       .mounted = [room] { return !room.isNull(); }};
    return DealMediaSender(_container, _dealId, int(_deal.group.step), std::move(feedback));
}

// A picker set on this context wins; otherwise the shared one is used.
PlatformImagePicker& DealRoomContext::imagePicker() const {
    return _imagePicker ? *_imagePicker : PlatformImagePicker::instance();
}

// Like the setters below, it stays silent when nothing changes, so a listener may set the same
// value again without starting a loop.
void DealRoomContext::setHasText(bool hasText) {
    if (_hasText == hasText) return;
    _hasText = hasText;
    emit modesChanged();
}

void DealRoomContext::setStepBusy(bool busy) {
    if (_stepBusy == busy) return;
    _stepBusy = busy;
    emit stepBusyChanged(busy);
}

void DealRoomContext::setCompact(bool compact) {
    if (_compact == compact) return;
    _compact = compact;
    emit compactChanged();
}

void DealRoomContext::setShowQuickReplies(bool shown) {
    if (_showQuickReplies == shown) return;
    _showQuickReplies = shown;
    emit modesChanged();
}

// Leaves the selected ids and the purpose as they are. Changing several of these emits once for
// each, and listeners see the states in between.
void DealRoomContext::setSelectionMode(bool on) {
    if (_selectionMode == on) return;
    _selectionMode = on;
    emit modesChanged();
}

void DealRoomContext::setSelectedIds(QSet<QString> ids) {
    if (_selectedIds == ids) return;
    _selectedIds = std::move(ids);
    emit modesChanged();
}

void DealRoomContext::setSelectionPurpose(SelectionPurpose purpose) {
    if (_selectionPurpose == purpose) return;
    _selectionPurpose = purpose;
    emit modesChanged();
}

// Changes no state: it borrows the modes' signal to make its listeners read everything again.
void DealRoomContext::refreshTimeline() {
    emit modesChanged();
}

void DealRoomContext::showError(const QString& text) const {
    OverlayHost* host = OverlayHost::of(_view);
    // With no overlay host found for the view, the message is dropped.
    if (!host) return;
    (void)host->showSnackBar({.message = text, .background = appTheme(_view).colorScheme.error});
}

DealRoomContext::ErrorReport DealRoomContext::errorReport() const {
    // The report can be copied and kept for longer than the context, as it checks for it at each
    // call.
    return [room = QPointer<const DealRoomContext>(this)](const QString& text) {
        if (room) room->showError(text);
    };
}

}  // namespace vornex
