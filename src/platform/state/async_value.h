#pragma once

#include <QString>
#include <concepts>
#include <exception>
#include <optional>
#include <stdexcept>

namespace vornex {

// What a stream or future provider holds: loading, data or error. While a
// provider that already had data rebuilds (invalidated, or a provider it
// watches changed), the loading value keeps that data, so a view can go on
// showing it.
template <typename T>
class AsyncValue {
public:
    AsyncValue() = default;  // loading, no data

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value) {
        AsyncValue v;
        v._loading = false;
        v._value.emplace(std::move(value));
        return v;
    }
    static AsyncValue error(std::exception_ptr error) {
        AsyncValue v;
        v._loading = false;
        v._error = std::move(error);
        return v;
    }
    // Loading again, keeping this value's data.
    AsyncValue reloading() const {
        AsyncValue v;
        v._value = _value;
        return v;
    }

    bool isLoading() const { return _loading; }
    bool hasValue() const { return _value.has_value(); }
    bool hasError() const { return static_cast<bool>(_error); }

    const T& value() const {
        if (!_value) throw std::logic_error("AsyncValue has no data");
        return *_value;
    }
    const T* valueOrNull() const { return _value ? &*_value : nullptr; }
    std::exception_ptr error() const { return _error; }

    // The failure's message, empty without an error.
    QString errorText() const {
        if (!_error) return {};
        try {
            std::rethrow_exception(_error);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        } catch (...) {
            return QStringLiteral("Unknown error");
        }
    }

    bool operator==(const AsyncValue& other) const requires std::equality_comparable<T> {
        return _loading == other._loading && _value == other._value && _error == other._error;
    }

private:
    bool _loading = true;
    std::optional<T> _value;
    std::exception_ptr _error;
};

}  // namespace vornex
