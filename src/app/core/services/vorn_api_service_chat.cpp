#include "core/services/vorn_api_service.h"

#include "core/services/vorn_api_request.h"
#include "data/models/model_reading.h"

namespace vornex {
namespace {

Json textList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts) list.push_back(toStd(text));
    return list;
}

QStringList textForms(const Json& list) {
    QStringList texts;
    for (const Json& item : list)
        texts << modelread::textForm(item).value_or(QStringLiteral("null"));
    return texts;
}

// Empty when the member is absent or not a list.
QStringList textFormsAt(const Json& object, std::string_view key) {
    const Json* list = jsonMember(object, key);
    return list && list->is_array() ? textForms(*list) : QStringList();
}

// Every deal-chat operation: POST with the caller's Firebase ID token, passing
// on status 200 alone.
api::Operation chatRow(const char* path, const QString& idToken, std::function<Json()> body) {
    return {.verb = "POST",
            .path = QString::fromLatin1(path),
            .bearer = api::Bearer::firebaseIdToken(idToken),
            .body = std::move(body),
            .test = api::ok200,
            .decode = api::Decode::statusFirst};
}

std::optional<PactoraBatchDeleteResult> readDeletion(const api::Reply& reply) {
    const Json& json = reply.json();
    if (!json.is_object()) return std::nullopt;
    return PactoraBatchDeleteResult{textFormsAt(json, "deletedIds"),
                                    textFormsAt(json, "skippedIds")};
}

std::optional<QStringList> readPinned(const api::Reply& reply) {
    const Json& json = reply.json();
    return json.is_object() ? textFormsAt(json, "pinnedMessageIds") : QStringList();
}

std::optional<PactoraReactionMap> readReactions(const api::Reply& reply) {
    const Json& json = reply.json();
    const Json* reactions = json.is_object() ? jsonMember(json, "reactions") : nullptr;
    PactoraReactionMap map;
    if (!reactions || !reactions->is_object()) return map;
    for (const auto& [emoji, userIds] : reactions->items()) {
        if (userIds.is_null())
            map.append({toQString(emoji), {}});
        else if (userIds.is_array())
            map.append({toQString(emoji), textForms(userIds)});
        else
            return std::nullopt;
    }
    return map;
}

}  // namespace

QCoro::Task<bool> VornApiService::syncChatMessage(QString idToken, QString content,
                                                  std::optional<QStringList> mediaUrls,
                                                  QString messageId, qint64 paID, QString type,
                                                  std::optional<QString> replyToMessageId,
                                                  std::optional<QStringList> mentions) {
    return flag(chatRow("api/v7/vornex/sync/message", idToken, [=] {
        return Json{{"paID", paID},
                    {"messageId", toStd(messageId)},
                    {"content", toStd(content)},
                    {"type", toStd(type)},
                    {"mediaUrls", mediaUrls ? textList(*mediaUrls) : Json()},
                    {"replyTo", replyToMessageId ? Json(toStd(*replyToMessageId)) : Json()},
                    {"mentions", mentions ? textList(*mentions) : Json()}};
    }));
}

QCoro::Task<bool> VornApiService::editPactoraMessage(QString idToken, QString content,
                                                     QString messageId, qint64 paID) {
    return flag(chatRow("api/v7/pactora/chat/edit", idToken, [=] {
        return Json{{"paID", paID}, {"messageId", toStd(messageId)}, {"content", toStd(content)}};
    }));
}

QCoro::Task<bool> VornApiService::forwardPactoraMessages(QString idToken, QStringList messageIds,
                                                         qint64 sourcePaID, qint64 targetPaID) {
    return flag(chatRow("api/v7/pactora/chat/forward", idToken, [=] {
        return Json{{"sourcePaID", sourcePaID},
                    {"targetPaID", targetPaID},
                    {"messageIds", textList(messageIds)}};
    }));
}

QCoro::Task<std::optional<PactoraBatchDeleteResult>> VornApiService::deletePactoraMessagesBatch(
    QString idToken, QStringList messageIds, qint64 paID) {
    return value<std::optional<PactoraBatchDeleteResult>>(
        chatRow("api/v7/pactora/chat/delete-batch", idToken,
                [=] {
                    return Json{{"paID", paID}, {"messageIds", textList(messageIds)}};
                }),
        readDeletion);
}

QCoro::Task<std::optional<QStringList>> VornApiService::pinPactoraMessage(QString idToken,
                                                                          QString messageId,
                                                                          bool pinned,
                                                                          qint64 paID) {
    return value<std::optional<QStringList>>(
        chatRow(
            "api/v7/pactora/chat/pin", idToken,
            [=] {
                return Json{{"paID", paID}, {"messageId", toStd(messageId)}, {"pinned", pinned}};
            }),
        readPinned);
}

QCoro::Task<std::optional<PactoraReactionMap>> VornApiService::togglePactoraReaction(
    QString idToken, QString emoji, QString messageId, qint64 paID) {
    return value<std::optional<PactoraReactionMap>>(
        chatRow("api/v7/pactora/chat/react", idToken,
                [=] {
                    return Json{
                        {"paID", paID}, {"messageId", toStd(messageId)}, {"emoji", toStd(emoji)}};
                }),
        readReactions);
}

}  // namespace vornex
