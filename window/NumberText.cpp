// Exact decimal conversions of the window's numbers: the fifteen-digit general form, one-decimal rounding, and strict parsing in the user's locale.
#include "window/NumberText.h"

#include "platform/Exception.h"

#include <QLocale>

#include <boost/math/policies/error_handling.hpp>
#include <boost/math/policies/policy.hpp>
#include <boost/math/special_functions/fpclassify.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// A decimal number 0.d1d2d3... x 10^Exponent; no digits means zero.
struct Decimal {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

// Every finite double has at most 767 significant decimal digits, so this many
// digits are its exact expansion: the rounding below sees true ties only.
constexpr int ExactDigitCount = 770;

// Digits after the first that the exact expansion of magnitude needs (its
// later digits are all zero), with a digit or two to spare. A double is an
// odd integer times 2^b; for b < 0 its expansion ends exactly -b places
// after the point, and the first digit stands about log10 places before
// it. The numbers the window shows need a few dozen, not 770. At least one,
// so that the text always has a point to split at.
int ExactPrecision(double magnitude)
{
    if (magnitude == 0 || !std::isfinite(magnitude))
        return 1;
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int lowestPower = exponent - 53 + std::countr_zero(significand);
    const int placesAfterPoint = lowestPower < 0 ? -lowestPower : 0;
    const int placesBeforePoint = static_cast<int>(std::floor(std::log10(magnitude)));
    return std::clamp(placesBeforePoint + placesAfterPoint + 2, 1, ExactDigitCount);
}

Decimal ExactDecimal(double value)
{
    char text[ExactDigitCount + 32];
    const double magnitude = std::fabs(value);
    const auto written = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                                       ExactPrecision(magnitude));
    const std::string_view all(text, static_cast<std::size_t>(written.ptr - text));
    const std::size_t e = all.find('e');
    int exponent = 0;
    const std::string_view exp = all.substr(e + 1);
    std::from_chars(exp.data() + (exp.front() == '+' ? 1 : 0), exp.data() + exp.size(), exponent);

    Decimal d;
    d.Negative = std::signbit(value);
    // The leading digit, then those after the point. Appended in place: GCC 12
    // misreads joining two temporary strings as an overlapping copy (-Wrestrict).
    d.Digits.assign(1, all[0]);
    d.Digits.append(all.substr(2, e - 2));
    d.Exponent = exponent + 1;
    return d;
}

void StripTrailingZeros(Decimal& d)
{
    const std::size_t last = d.Digits.find_last_not_of('0');
    d.Digits.erase(last == std::string::npos ? 0 : last + 1);
}

// Keeps `count` significant digits, halves away from zero (the magnitude is
// rounded up when the first dropped digit is 5 or more).
void RoundDigits(Decimal& d, int count)
{
    StripTrailingZeros(d);
    if (count < 0 || d.Digits.empty()) {
        d.Digits.clear();
        return;
    }
    if (static_cast<std::size_t>(count) >= d.Digits.size())
        return;
    const bool up = d.Digits[static_cast<std::size_t>(count)] >= '5';
    d.Digits.resize(static_cast<std::size_t>(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.Digits[static_cast<std::size_t>(i)] == '9')
            d.Digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.Digits[static_cast<std::size_t>(i)];
        } else {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        }
    }
    StripTrailingZeros(d);
}

QString DecimalSeparator()
{
    return QLocale().decimalPoint();
}

QString NonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString Sign(const Decimal& d)
{
    return d.Negative && !d.Digits.empty() ? QStringLiteral("-") : QString();
}

// Digits [from, to) of d, padded with zeros past its last digit.
QString DigitRange(const Decimal& d, int from, int to)
{
    QString out;
    for (int i = from; i < to; ++i) {
        const bool held = i >= 0 && static_cast<std::size_t>(i) < d.Digits.size();
        out += held ? QChar::fromLatin1(d.Digits[static_cast<std::size_t>(i)]) : QChar(u'0');
    }
    return out;
}

// d.Exponent >= 0 here.
QString FixedText(const Decimal& d)
{
    const int digits = static_cast<int>(d.Digits.size());
    QString text = d.Exponent > 0 ? DigitRange(d, 0, d.Exponent) : QStringLiteral("0");
    if (digits > d.Exponent)
        text += DecimalSeparator() + DigitRange(d, d.Exponent, digits);
    return Sign(d) + text;
}

QString ScientificText(const Decimal& d)
{
    QString text = DigitRange(d, 0, 1);
    if (d.Digits.size() > 1)
        text += DecimalSeparator() + DigitRange(d, 1, static_cast<int>(d.Digits.size()));
    return Sign(d) + text + QStringLiteral("E") + QString::number(d.Exponent - 1);
}

// Fixed notation while the integer part has at most 15 digits and the
// magnitude is at least 0.00001, as the window library's general format does.
QString GeneralText(double value)
{
    Decimal d = ExactDecimal(value);
    RoundDigits(d, 15);
    if (d.Digits.empty())
        return QStringLiteral("0");
    if (d.Exponent > 15 || d.Exponent < -4)
        return ScientificText(d);
    if (d.Exponent < 0) {
        // Fixed form shows the zeros between the separator and the first digit.
        d.Digits.insert(0, static_cast<std::size_t>(-d.Exponent), '0');
        d.Exponent = 0;
    }
    return FixedText(d);
}

[[noreturn]] void RaiseConvertError(const QString& text, const char* what)
{
    throw EConvertError("'" + text.toStdString() + "' is not a valid " + what);
}

// Outcome of the grammar check: the number in the C locale's form, and the
// decimal position of its first significant digit (to tell overflow from
// underflow when the value is beyond a double).
struct NumberSyntax {
    bool Valid = false;
    std::string Plain;
    long long Magnitude = 0;
};

// Checks the whole text against: sign? digits* (separator digits*)?, with at
// least one digit, then an optional exponent [eE] sign? digits+. Only ASCII
// digits count; anything else, "nan", "inf" and group separators included,
// makes the text invalid.
class NumberScanner {
public:
    NumberScanner(const QString& text, const QString& separator)
        : text_(text), separator_(separator)
    {
    }

    NumberSyntax Scan()
    {
        TakeSign();
        const long long integerDigits = TakeMantissaDigits();
        if (TakeSeparator())
            TakeMantissaDigits();
        if (digits_ == 0)
            return out_;
        const long long exponent = TakeExponent();
        out_.Valid = valid_ && at_ == text_.size();
        out_.Magnitude = exponent + (integerDigits > 0 ? integerDigits : -leadingFractionZeros_);
        return out_;
    }

private:
    bool AtDigit() const { return at_ < text_.size() && text_[at_] >= u'0' && text_[at_] <= u'9'; }
    bool At(char16_t c) const { return at_ < text_.size() && text_[at_] == c; }
    bool AtOneOf(char16_t a, char16_t b) const
    {
        return at_ < text_.size() && (text_[at_] == a || text_[at_] == b);
    }
    char Take() { return text_[at_++].toLatin1(); }

    bool TakeSign()
    {
        const bool negative = At(u'-');
        if (AtOneOf(u'+', u'-'))
            out_.Plain += Take();
        return negative;
    }

    bool TakeSeparator()
    {
        if (separator_.isEmpty() || text_.mid(at_, separator_.size()) != separator_)
            return false;
        at_ += separator_.size();
        out_.Plain += '.';
        inFraction_ = true;
        return true;
    }

    // Returns how many significant digits were taken before the separator.
    long long TakeMantissaDigits()
    {
        long long significant = 0;
        for (; AtDigit(); ++digits_) {
            const char c = Take();
            seenNonZero_ = seenNonZero_ || c != '0';
            if (seenNonZero_)
                ++significant;
            else if (inFraction_)
                ++leadingFractionZeros_;
            out_.Plain += c;
        }
        return significant;
    }

    long long TakeExponent()
    {
        if (!AtOneOf(u'e', u'E'))
            return 0;
        ++at_;
        out_.Plain += 'e';
        const bool negative = TakeSign();
        valid_ = AtDigit();
        long long exponent = 0;
        while (AtDigit()) {
            const char c = Take();
            exponent = std::min(exponent * 10 + (c - '0'), 1LL << 40);
            out_.Plain += c;
        }
        return negative ? -exponent : exponent;
    }

    const QString& text_;
    const QString& separator_;
    NumberSyntax out_;
    qsizetype at_ = 0;
    long long digits_ = 0;
    long long leadingFractionZeros_ = 0;
    bool seenNonZero_ = false;
    bool inFraction_ = false;
    bool valid_ = true;
};

QString TrimSpaces(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

double ParseDouble(const NumberSyntax& syntax)
{
    double value = 0;
    const char* begin = syntax.Plain.data();
    const char* end = begin + syntax.Plain.size();
    // from_chars takes no leading '+'.
    if (*begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        if (syntax.Magnitude > 0)
            throw EOverflow("Floating point overflow");
        return syntax.Plain.front() == '-' ? -0.0 : 0.0;
    }
    return value;
}

// Rounds to the nearest float, refusing what would round to an infinity.
float ToFloat(double value)
{
    constexpr double limit = 0x1.ffffffp127;  // halfway between FLT_MAX and 2^128
    if (std::fabs(value) >= limit)
        throw EOverflow("Floating point overflow");
    return static_cast<float>(value);
}

}  // namespace

std::string FloatToStr(double value)
{
    const QString text = std::isfinite(value) ? GeneralText(value) : NonFiniteText(value);
    return text.toLocal8Bit().toStdString();
}

float StrToFloat(const QString& text)
{
    const QString trimmed = TrimSpaces(text);
    const QString separator = DecimalSeparator();
    const NumberSyntax syntax = NumberScanner(trimmed, separator).Scan();
    if (!syntax.Valid)
        RaiseConvertError(text, "floating point value");
    return ToFloat(ParseDouble(syntax));
}

int StrToInt(const QString& text)
{
    const std::string plain = TrimSpaces(text).toStdString();
    const char* begin = plain.data();
    const char* end = begin + plain.size();
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    int value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (plain.empty() || result.ec != std::errc() || result.ptr != end)
        RaiseConvertError(text, "integer value");
    return value;
}

int WholeNumber(float value)
{
    using RoundingPolicy = boost::math::policies::policy<
        boost::math::policies::rounding_error<boost::math::policies::throw_on_error>>;
    constexpr const char* where = "WholeNumber(%1%)";
    if (!(boost::math::isfinite)(value))
        return boost::math::policies::raise_rounding_error(where, nullptr, value, 0,
                                                           RoundingPolicy());
    const float shifted = static_cast<float>(static_cast<double>(value) + 0.5);
    const float whole = std::floor(shifted);
    if (std::fabs(static_cast<double>(whole)) > 2147483647.0)
        return boost::math::policies::raise_rounding_error(where, nullptr, value, 0,
                                                           RoundingPolicy());
    return static_cast<int>(whole);
}

QString FormatOneDecimal(double value)
{
    if (!std::isfinite(value))
        return NonFiniteText(value);
    Decimal d = ExactDecimal(value);
    RoundDigits(d, d.Exponent + 1);
    if (d.Digits.empty())
        return QStringLiteral("0") + DecimalSeparator() + QStringLiteral("0");
    const QString integer = d.Exponent > 0 ? DigitRange(d, 0, d.Exponent) : QStringLiteral("0");
    return Sign(d) + integer + DecimalSeparator() + DigitRange(d, d.Exponent, d.Exponent + 1);
}
