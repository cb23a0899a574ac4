
/*
 * Answers three requests about pilots: the public profile found by slug, an account edit found by
 * id, and a new profile picture. A profile is built from the world's pilot record and then widened
 * with a JSON resource entry matched by the pilot's key. Edits are written straight into the
 * world's record, so later reads show them. The picture handler only queues the file together with
 * the way to phrase the final answer.
 */
#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"
#include "sample/sample_data.h"

namespace vornex::sample {

namespace {

// The public profiles' additions, read once.
const Json& profileData() {
    // Read on the first call and kept until the program ends, which is why extrasOf may hand out
    // pointers into it.
    static const Json data = data::readResource(QStringLiteral(":/sample/profiles.json"));
    return data;
}

const Json* extrasOf(const SamplePilot& pilot) {
    const Json* list = jsonMember(profileData(), "profiles");
    if (!list || !list->is_array()) return nullptr;
    // The first match wins if a key is listed twice, and a pilot without an entry gets null.
    for (const Json& item : *list)
        if (jsonText(item, "pilot") == pilot.key) return &item;
    return nullptr;
}

}  // namespace

HttpResponse SampleBackend::userBySlug(Call& call) {
    // Checked before the pilot lookup: this one slug gets status 200 with an array where the
    // client expects an object.
    if (call.segment == jsonText(profileData(), "unusableSlug"))
        return HttpResponse::json(200, Json{{"user", Json::array({"not", "a", "pilot"})}});
    const SamplePilot* pilot = _world.pilotBySlug(call.segment);
    if (!pilot) refuse(404, QStringLiteral("User not found"));

    Json user{{"_id", toStd(pilot->id)},           {"callSign", toStd(pilot->callSign)},
              {"name", toStd(pilot->displayName)}, {"slug", toStd(pilot->slug)},
              {"dpURL", toStd(pilot->photoUrl)},   {"level", toStd(pilot->level)}};
    // The review service knows a seller by "ratedID" where they have one.
    if (pilot->ratedID) user["ratedID"] = toStd(*pilot->ratedID);
    if (const Json* extras = extrasOf(*pilot)) {
        // Extras overwrite base fields of the same name, so an entry with "level" replaces the
        // pilot's own. The two skipped keys steer this code and stay out of the reply.
        for (const auto& [key, value] : extras->items())
            if (key != "pilot" && key != "unreachablePhoto") user[key] = value;
        // A picture the service does not have: the profile falls back to the initial.
        if (jsonBool(*extras, "unreachablePhoto").value_or(false))
            user["dpURL"] = toStd(baseUrl() + picturesPath + QStringLiteral("missing-") +
                                  pilot->slug + QStringLiteral(".jpg"));
    }
    // The bare object: the review lookup reads "ratedID" and "_id" at the top.
    return HttpResponse::json(200, user);
}

HttpResponse SampleBackend::updateUser(Call& call) {
    if (call.segment != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    auto pilot = std::find_if(_world.pilots().begin(), _world.pilots().end(),
                              [&](const SamplePilot& p) { return p.id == call.segment; });
    if (pilot == _world.pilots().end()) refuse(404, QStringLiteral("No such user"));

    // Every check comes before the first assignment below, so a refused edit or a taken address
    // leaves the whole record as it was.
    const auto displayName = call.optionalText("displayName");
    const auto phone = call.optionalText("phone");
    const auto photo = call.optionalText("dpURL");
    const auto email = call.optionalText("email");
    if (displayName && displayName->trimmed().isEmpty())
        refuse(400, QStringLiteral("\"displayName\" must not be empty"));
    if (email) {
        if (email->trimmed().isEmpty()) refuse(400, QStringLiteral("\"email\" must not be empty"));
        // The service answers a taken address with 200 and this text.
        const SamplePilot* owner = _world.pilotByEmail(email->trimmed());
        // Comparing ids lets pilots send their own current address again without being told it is
        // taken.
        if (owner && owner->id != pilot->id)
            return HttpResponse::json(200, Json{{"email", "Email already exists"}});
    }
    if (displayName) pilot->displayName = displayName->trimmed();
    if (phone) pilot->phone = phone->trimmed();
    if (photo) pilot->photoUrl = *photo;
    if (email) pilot->email = email->trimmed();
    return HttpResponse::json(200, userJson(*pilot));
}

HttpResponse SampleBackend::uploadProfilePicture(Call& call) {
    // The lambda captures nothing, so it can be kept after this handler has returned. It differs
    // from the newsfeed's only in naming the address "Location" instead of "url".
    keepUploadedPicture(call, [](const QString& address) {
        return HttpResponse::json(200, Json{{"Location", toStd(address)}});
    });
    return HttpResponse::json(202, Json::object());
}

}  // namespace vornex::sample
