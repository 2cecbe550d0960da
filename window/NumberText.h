// How the window turns numbers into text and back in the user's locale, as the transmitter's values and the technician's typing need.
#pragma once

#include <QString>

#include <string>

// Number conversions of the window library, in the user's locale (the
// application's default QLocale): its decimal separator, never thousands
// separators.

// General form: 15 significant digits, halves away from zero, no trailing zeros
// nor bare separator; exponent only for very large or small magnitudes.
// 80 -> "80"; the float nearest 80.6 -> "80.5999984741211".
std::string FloatToStr(double value);

// Parses a whole text as a decimal number: surrounding spaces, optional sign,
// digits with at most one decimal separator, optional exponent. Anything else
// (including "nan", "inf" and thousands separators) raises EConvertError
// quoting the text; a value beyond the 32-bit float range raises EOverflow.
float StrToFloat(const QString& text);

// Decimal integer text ("03" -> 3); raises EConvertError otherwise.
int StrToInt(const QString& text);

// The whole-number display of a threshold: halves upward (2.5 -> 3,
// -2.5 -> -2). Raises boost::math::rounding_error for a non-finite value or
// one beyond the 32-bit integer range.
int WholeNumber(float value);

// The "0.0" pattern: one decimal, halves away from zero, "0.0" without a sign
// for values that round to zero.
QString FormatOneDecimal(double value);
