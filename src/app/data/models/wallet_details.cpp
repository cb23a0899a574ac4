/*
 * Reads a seller's payout details from JSON, writes them back and makes changed copies. The six
 * contact fields fall back to empty text, while the four payment fields stay unset when missing,
 * and that difference is kept when writing.
 */
#include "data/models/wallet_details.h"

#include "data/models/model_reading.h"

namespace vornex {

using namespace modelread;

WalletDetails WalletDetails::fromJson(const Json& map) {
    requireObject(map, "wallet details");
    const auto text = [&](std::string_view key) {
        return optionalText(map, key).value_or(QString());
    };
    // Matched to the fields by position, so this order must follow the struct's declaration; a
    // swap between fields of the same type would compile unnoticed.
    return {
        text("firstName"),
        text("lastName"),
        text("phone"),
        text("address"),
        text("city"),
        text("pinCode"),
        optionalText(map, "upiId"),
        optionalText(map, "acctName"),
        optionalText(map, "acctNum"),
        optionalText(map, "ifsc"),
    };
}

Json WalletDetails::toJson() const {
    Json json = Json::object();
    json["firstName"] = toStd(firstName);
    json["lastName"] = toStd(lastName);
    json["phone"] = toStd(phone);
    json["address"] = toStd(address);
    json["city"] = toStd(city);
    json["pinCode"] = toStd(pinCode);
    // Unset fields are left out instead of being written as null or empty text, so reading the
    // result again leaves them unset.
    if (upiId) json["upiId"] = toStd(*upiId);
    if (acctName) json["acctName"] = toStd(*acctName);
    if (acctNum) json["acctNum"] = toStd(*acctNum);
    if (ifsc) json["ifsc"] = toStd(*ifsc);
    return json;
}

WalletDetails WalletDetails::copyWith(const Changes& changes) const {
    WalletDetails copy = *this;
    // Two helpers are needed because the targets differ in type. In both, an unset change keeps
    // the current value, while an empty text counts as a change and overwrites it.
    const auto replace = [](QString& field, const std::optional<QString>& value) {
        if (value) field = *value;
    };
    const auto replaceOptional = [](std::optional<QString>& field,
                                    const std::optional<QString>& value) {
        if (value) field = value;
    };
    replace(copy.firstName, changes.firstName);
    replace(copy.lastName, changes.lastName);
    replace(copy.phone, changes.phone);
    replace(copy.address, changes.address);
    replace(copy.city, changes.city);
    replace(copy.pinCode, changes.pinCode);
    replaceOptional(copy.upiId, changes.upiId);
    replaceOptional(copy.acctName, changes.acctName);
    replaceOptional(copy.acctNum, changes.acctNum);
    replaceOptional(copy.ifsc, changes.ifsc);
    return copy;
}

}  // namespace vornex
