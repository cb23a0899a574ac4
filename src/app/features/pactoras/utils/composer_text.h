#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/widgets/zuva/text_editing_controller.h"
#include "data/models/pactora_group.h"
#include "data/models/pactora_message.h"
#include "data/models/reply_to_snapshot.h"

// What the deal chat's composer works out from its text: the mention being
// typed, the parties that may be mentioned, the text with a mention put in,
// and the quote a reply carries.
namespace vornex::composer_text {

// The word after the last "@" before the caret, when that "@" starts the text
// or follows white space and no white space comes between it and the caret
// (empty right after the "@"); none otherwise.
std::optional<QString> mentionQuery(const QString& text, TextSelection selection);

struct MentionCandidate {
    QString label;  // shown and inserted
    QString uid;    // carried with the message

    friend bool operator==(const MentionCandidate&, const MentionCandidate&) = default;
};

// The buyer, the seller and, unless the user is an administrator, "Admin";
// never the signed-in user (by id, or as the party of their role), nobody without a uid or a name,
// and only those whose name holds the query, ignoring case.
QList<MentionCandidate> mentionCandidates(const PactoraGroup& deal,
                                          const std::optional<QString>& role,
                                          const std::optional<QString>& currentUserId,
                                          const QString& query);

struct EditedText {
    QString text;
    int caret = 0;
};
// The text with everything from the last "@" before the caret up to the caret
// replaced by "@" + label + " ", the caret after that space; none when no
// "@" comes before the caret.
std::optional<EditedText> withMention(const QString& text, int caret, const QString& label);

// At most 120 UTF-16 code units of the content, then "…" when it was longer;
// a cut never splits a surrogate pair.
QString replyPreview(const QString& content);
ReplyToSnapshot replySnapshotOf(const PactoraMessage& message);
// What the replying indicator shows of the message replied to.
QString replyingLine(const PactoraMessage& message);

}  // namespace vornex::composer_text
