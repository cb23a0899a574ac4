/*
 * Works out the text side of the message composer: mentions being typed and the short forms of a
 * message being replied to. mentionQuery finds the text after an "@", mentionCandidates filters
 * the deal's parties by it, and withMention puts the chosen label in its place. All functions work
 * on their arguments alone and keep no state.
 */
#include "features/pactoras/utils/composer_text.h"

#include <algorithm>

#include "features/pactoras/pactoras_style.h"

namespace vornex::composer_text {

// For "hi @an" with the caret at 6 the query is "an". An "@" just typed gives an empty query,
// which matches every label, whereas nullopt means no mention is open.
std::optional<QString> mentionQuery(const QString& text, TextSelection selection) {
    if (selection.start() < 0 || selection.end() < 0 || selection.base < 0) return std::nullopt;
    const QString before = text.left(std::min<qsizetype>(selection.base, text.size()));
    const qsizetype at = before.lastIndexOf(QLatin1Char('@'));
    if (at < 0) return std::nullopt;
    // Keeps an "@" inside a word, as in "me@home", from opening a mention.
    if (at > 0 && !before.at(at - 1).isSpace()) return std::nullopt;
    const QString query = before.mid(at + 1);
    if (std::any_of(query.begin(), query.end(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    return query;
}

QList<MentionCandidate> mentionCandidates(const PactoraGroup& deal,
                                          const std::optional<QString>& role,
                                          const std::optional<QString>& currentUserId,
                                          const QString& query) {
    // The user's own party is left out by role too: the deal names its
    // parties by backend id, which need not be the signed-in user's id.
    QList<MentionCandidate> all;
    // An absent role differs from all three names, so no party is left out by role.
    if (role != QLatin1String("buyer")) all.append({deal.buyerCallSign, deal.buyerMongoId});
    if (role != QLatin1String("seller")) all.append({deal.sellerCallSign, deal.sellerMongoId});
    if (role != QLatin1String("admin"))
        all.append({QStringLiteral("Admin"), QStringLiteral("admin")});
    QList<MentionCandidate> kept;
    for (const MentionCandidate& c : all) {
        if (c.uid.isEmpty() || c.label.isEmpty() || c.uid == currentUserId) continue;
        if (!query.isEmpty() && !c.label.toLower().contains(query.toLower())) continue;
        kept.append(c);
    }
    return kept;
}

// Replaces everything from the last "@" to the caret. "hi @an" with caret 6 and label "Ann"
// becomes "hi @Ann " with the caret at 3 + 5 = 8.
std::optional<EditedText> withMention(const QString& text, int caret, const QString& label) {
    const qsizetype end = std::clamp<qsizetype>(caret, 0, text.size());
    const qsizetype at = text.left(end).lastIndexOf(QLatin1Char('@'));
    if (at < 0) return std::nullopt;
    const QString mention = QLatin1Char('@') + label + QLatin1Char(' ');
    return EditedText{text.left(at) + mention + text.mid(end), int(at + mention.size())};
}

QString replyPreview(const QString& content) {
    const qsizetype limit = pactoras_style::replyPreviewLength;
    if (content.size() <= limit) return content;
    // Counts UTF-16 units; the ellipsis comes on top of the limit.
    qsizetype cut = limit;
    // The pair's first half would be left alone at the end.
    if (content.at(cut - 1).isHighSurrogate()) --cut;
    return content.left(cut) + QStringLiteral("…");
}

ReplyToSnapshot replySnapshotOf(const PactoraMessage& message) {
    return {message.id, message.senderCallSign, message.senderType, replyPreview(message.content),
            message.type};
}

QString replyingLine(const PactoraMessage& message) {
    if (message.type == QLatin1String("image")) return QStringLiteral("📷 Photo");
    if (message.type == QLatin1String("video")) return QStringLiteral("🎥 Video");
    if (message.type == QLatin1String("file")) return QStringLiteral("📎 File");
    return message.content;
}

}  // namespace vornex::composer_text
