#include "sample/sample_limits.h"

#include <QChar>
#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace vornex::sample {

namespace {

// A character may take several code units (an accented letter, an emoji
// sequence), but not without end: marks stacked on one letter count once.
constexpr qsizetype maxUnitsPerCharacter = 32;

// Letters of other scripts that read as a Latin letter, and the digits and
// letters that read as one another, after case folding.
const QHash<char32_t, char32_t>& lookAlikes() {
    static const QHash<char32_t, char32_t> table{
        // Cyrillic
        {U'а', U'a'},
        {U'в', U'b'},
        {U'е', U'e'},
        {U'ё', U'e'},
        {U'һ', U'h'},
        {U'н', U'h'},
        {U'і', U'l'},
        {U'ї', U'l'},
        {U'ј', U'j'},
        {U'к', U'k'},
        {U'ӏ', U'l'},
        {U'м', U'm'},
        {U'о', U'o'},
        {U'р', U'p'},
        {U'ԛ', U'q'},
        {U'с', U'c'},
        {U'ѕ', U's'},
        {U'т', U't'},
        {U'у', U'y'},
        {U'ү', U'y'},
        {U'ԝ', U'w'},
        {U'х', U'x'},
        {U'ԁ', U'd'},
        {U'ь', U'b'},
        {U'г', U'r'},
        {U'п', U'n'},
        // Greek
        {U'α', U'a'},
        {U'β', U'b'},
        {U'γ', U'y'},
        {U'ε', U'e'},
        {U'ζ', U'z'},
        {U'η', U'n'},
        {U'ι', U'l'},
        {U'κ', U'k'},
        {U'μ', U'u'},
        {U'ν', U'v'},
        {U'ο', U'o'},
        {U'ρ', U'p'},
        {U'τ', U't'},
        {U'υ', U'u'},
        {U'χ', U'x'},
        {U'ω', U'w'},
        {U'ς', U'c'},
        // Latin
        {U'ı', U'l'},
        {U'ɡ', U'g'},
        {U'ʏ', U'y'},
        {U'i', U'l'},
        {U'1', U'l'},
        {U'|', U'l'},
        {U'0', U'o'},
    };
    return table;
}

// Kinds of characters no call sign shows: controls, format characters
// (zero-width ones, direction overrides and isolates), line breaks,
// unassigned and private ones, halves of surrogate pairs.
bool isHidden(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        case QChar::Separator_Space:
            return c != U' ';  // other blanks read as a space but are not one
        default:
            return false;
    }
}

}  // namespace

bool isAmount(double value, bool zeroAllowed) {
    // Not-a-number fails every comparison, so the test is written to pass only finite ones.
    const bool aboveFloor = zeroAllowed ? value >= 0 : value > 0;
    return std::isfinite(value) && aboveFloor && value <= maxAmount;
}

bool fitsLength(QStringView text, int limit) {
    if (text.size() <= limit) return true;
    if (text.size() > qsizetype(limit) * maxUnitsPerCharacter) return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    int count = 0;
    while (finder.toNextBoundary() > 0)
        if (++count > limit) return false;
    return true;
}

QString callSignProblem(const QString& callSign) {
    // Counted in code points, as the sign-up form counts it.
    const QList<uint> characters = callSign.toUcs4();
    if (characters.size() < minCallSignLength || characters.size() > maxCallSignLength)
        return QStringLiteral("CallSign must be 3–12 characters");
    if (std::any_of(characters.begin(), characters.end(),
                    [](uint c) { return isHidden(char32_t(c)); }))
        return QStringLiteral("CallSign may hold only visible characters");
    return {};
}

QString foldedCallSign(const QString& callSign) {
    // Full-width and other compatibility forms become their plain letters;
    // accents come apart from their letters and are dropped.
    const QString plain = callSign.normalized(QString::NormalizationForm_KC).toCaseFolded();
    const QList<uint> characters = plain.normalized(QString::NormalizationForm_D).toUcs4();
    QString folded;
    for (const uint c : characters) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) continue;
        const char32_t mapped = lookAlikes().value(char32_t(c), char32_t(c));
        folded += QString::fromUcs4(&mapped, 1);
    }
    // Pairs of letters that read as one.
    folded.replace(QLatin1String("rn"), QLatin1String("m"));
    folded.replace(QLatin1String("vv"), QLatin1String("w"));
    return folded;
}

}  // namespace vornex::sample
