#include "core/utils/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace vornex::numbers {

QString realText(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits and decimal exponent, e.g. "1.5e+03".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    std::string mantissa = sci.substr(0, ePos);
    const bool negative = mantissa[0] == '-';
    if (negative) mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;

    std::string out;
    if (exponent >= 21 || exponent < -6) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        out = "0." + std::string(-exponent - 1, '0') + digits;
    } else {
        const std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intLen) {
            out = digits + std::string(intLen - digits.size(), '0') + ".0";
        } else {
            out = digits.substr(0, intLen) + "." + digits.substr(intLen);
        }
    }
    return QString::fromLatin1((negative ? "-" : "") + out);
}

std::optional<double> parseReal(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.startsWith('+')) bytes.remove(0, 1);
    if (bytes.isEmpty()) return std::nullopt;
    double value = 0;
    const char* end = bytes.constData() + bytes.size();
    const auto [at, error] = std::from_chars(bytes.constData(), end, value);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

qint64 roundHalfAway(double value) {
    return static_cast<qint64>(std::llround(value));
}

std::optional<qint64> rupeesToPaise(double rupees) {
    // std::round halves away from zero, like roundHalfAway, for any value.
    const double paise = std::round(rupees * 100.0);
    // 2^63: NaN fails the comparison too.
    if (!(std::fabs(paise) < 9223372036854775808.0)) return std::nullopt;
    return static_cast<qint64>(paise);
}

namespace {

bool within(double rupees, double most) {
    // Not-a-number fails both comparisons.
    return rupees >= 0 && rupees <= most;
}

}  // namespace

bool isAmount(double rupees) {
    return within(rupees, maxAmount);
}

bool isWorkedOut(double rupees) {
    return within(rupees, maxWorkedOut);
}

std::optional<qint64> wholeAmount(double rupees) {
    if (!isAmount(rupees)) return std::nullopt;
    return static_cast<qint64>(std::trunc(rupees));
}

QString invalidAmount() {
    return QStringLiteral("Invalid amount");
}

std::optional<QString> amountBoundMessage(const QString& field, std::optional<double> rupees) {
    if (!rupees || !(*rupees > maxAmount)) return std::nullopt;
    return QStringLiteral("%1 cannot exceed %2").arg(field, groupedPrice(maxAmount));
}

namespace {

const QString rupeeSign = QStringLiteral("₹");

// The two decimals of a figure whose paise fit in 64 bits, without grouping.
QString paiseDigits(qint64 paise) {
    const bool negative = paise < 0;
    const quint64 magnitude =
        negative ? 0 - static_cast<quint64>(paise) : static_cast<quint64>(paise);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + '.' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar('0'));
}

}  // namespace

QString groupIndianDigits(const QString& text) {
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString digits = negative ? text.mid(1) : text;
    const qsizetype n = digits.size();
    QString out;
    if (n <= 3) {
        out = digits;
    } else {
        // The last three digits form one group; the rest go in pairs.
        QString head = digits.left(n - 3);
        const QString tail = digits.right(3);
        QStringList pairs;
        while (head.size() > 2) {
            pairs.prepend(head.right(2));
            head.chop(2);
        }
        pairs.prepend(head);
        out = pairs.join(',') + ',' + tail;
    }
    return negative ? '-' + out : out;
}

QString groupIndian(qint64 value) {
    const bool negative = value < 0;
    // Through the unsigned magnitude so the smallest qint64 survives negation.
    const quint64 magnitude =
        negative ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    const QString out = groupIndianDigits(QString::number(magnitude));
    return negative ? '-' + out : out;
}

QString groupIndianWithPaise(double rupees) {
    const std::optional<qint64> paise = rupeesToPaise(rupees);
    if (!paise) return {};
    const QString figure = paiseDigits(*paise);
    const qsizetype point = figure.indexOf(QLatin1Char('.'));
    return groupIndianDigits(figure.left(point)) + figure.mid(point);
}

QString wholeDigits(double value) {
    if (!std::isfinite(value)) return realText(value);
    // std::round keeps the value a double, halves away from zero; adding 0
    // turns -0 into 0.
    return QString::number(std::round(value) + 0.0, 'f', 0);
}

namespace {

std::optional<qint64> roundedWithin(std::optional<double> rupees, double most) {
    if (!rupees || !within(*rupees, most)) return std::nullopt;
    return roundHalfAway(*rupees);
}

// The two decimals of a figure within `most`; empty for anything else.
QString paiseWithin(std::optional<double> rupees, double most) {
    if (!rupees || !within(*rupees, most)) return {};
    return paiseDigits(*rupeesToPaise(*rupees));
}

}  // namespace

std::optional<qint64> roundedAmount(std::optional<double> rupees) {
    return roundedWithin(rupees, maxAmount);
}

std::optional<qint64> roundedWorkedOut(std::optional<double> rupees) {
    return roundedWithin(rupees, maxWorkedOut);
}

namespace {

std::optional<qint64> wholeOf(std::optional<double> rupees, Whole whole, double most = maxAmount) {
    if (whole == Whole::rounded) return roundedWithin(rupees, most);
    if (!rupees || !within(*rupees, most)) return std::nullopt;
    return static_cast<qint64>(std::trunc(*rupees));
}

}  // namespace

QString price(std::optional<double> rupees, Whole whole) {
    const std::optional<qint64> figure = wholeOf(rupees, whole);
    return figure ? rupeeSign + QString::number(*figure) : invalidAmount();
}

QString priceWithPaise(std::optional<double> rupees) {
    const QString figure = figureWithPaise(rupees);
    return figure.isEmpty() ? invalidAmount() : rupeeSign + figure;
}

QString groupedPrice(std::optional<double> rupees, Whole whole) {
    const std::optional<qint64> figure = wholeOf(rupees, whole);
    return figure ? rupeeSign + groupIndian(*figure) : invalidAmount();
}

QString groupedPriceKeepingPaise(std::optional<double> rupees) {
    if (!rupees || !isAmount(*rupees)) return invalidAmount();
    if (*rupees == std::trunc(*rupees)) return groupedPrice(rupees);
    return rupeeSign + groupIndianWithPaise(*rupees);
}

QString typedFigure(qint64 rupees) {
    return groupIndian(rupees);
}

QString groupedFigure(std::optional<double> rupees, Whole whole) {
    const std::optional<qint64> figure = wholeOf(rupees, whole);
    return figure ? groupIndian(*figure) : invalidAmount();
}

QString wholeFigure(std::optional<double> rupees) {
    const std::optional<qint64> whole = roundedAmount(rupees);
    return whole ? QString::number(*whole) : QString();
}

QString figureWithPaise(std::optional<double> rupees) {
    return paiseWithin(rupees, maxAmount);
}

QString total(std::optional<double> rupees, Whole whole) {
    const std::optional<qint64> figure = wholeOf(rupees, whole, maxWorkedOut);
    return figure ? rupeeSign + QString::number(*figure) : invalidAmount();
}

QString groupedTotal(std::optional<double> rupees, Whole whole) {
    const std::optional<qint64> figure = wholeOf(rupees, whole, maxWorkedOut);
    return figure ? rupeeSign + groupIndian(*figure) : invalidAmount();
}

QString totalWithPaise(std::optional<double> rupees) {
    const QString figure = totalFigureWithPaise(rupees);
    return figure.isEmpty() ? invalidAmount() : rupeeSign + figure;
}

QString totalFigureWithPaise(std::optional<double> rupees) {
    return paiseWithin(rupees, maxWorkedOut);
}

QString roomTotal(std::optional<double> rupees) {
    const std::optional<qint64> whole = roundedWorkedOut(rupees);
    return whole ? QStringLiteral("₹ ") + QString::number(*whole) : invalidAmount();
}

QString dealRowTotal(std::optional<double> rupees) {
    // Not-a-number is not above 0 either.
    if (!rupees || !(*rupees > 0)) return {};
    const std::optional<qint64> whole = roundedWorkedOut(rupees);
    return whole ? rupeeSign + groupIndian(*whole) : invalidAmount();
}

QString signedChange(std::optional<double> rupees) {
    if (!rupees || !rupeesToPaise(*rupees)) return invalidAmount();
    // Within 64-bit paise the whole rupees fit.
    return rupeeSign + QString::number(roundHalfAway(*rupees));
}

QString fmtMoney(double amount) {
    const QString zero = QStringLiteral("₹0");
    if (!std::isfinite(amount) || amount <= 0) return zero;
    if (const std::optional<qint64> paise = rupeesToPaise(amount)) {
        const QString whole = groupIndian(*paise / 100);
        const qint64 fraction = *paise % 100;
        if (fraction == 0) return QStringLiteral("₹") + whole;
        return QStringLiteral("₹") + whole + '.' +
               QStringLiteral("%1").arg(fraction, 2, 10, QChar('0'));
    }
    // Past 64-bit paise a double holds no paise at all: the whole rupees' digits.
    return QStringLiteral("₹") + groupIndianDigits(QString::number(amount, 'f', 0));
}

}  // namespace vornex::numbers
