// Parsing a tool's options, the --help text, and the checks that refuse a value that is not a usable number with exit status 2.
#include "tools/commandline/CommandLine.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace tools {

namespace {

// What the message shows of the value: exactly what was given, in quotes.
std::string Given(const QCommandLineOption& option, const QString& text)
{
    return "--" + option.names().front().toStdString() + " \"" + text.toStdString() + "\"";
}

// Stream formatting drops trailing zeros, so a limit of 10 reads "10" in the message, not
// "10.000000".
std::string Plain(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

// Not QCommandLineParser::addHelpOption: it also lists --help-all, which only
// QCommandLineParser::process acts on, and process ends a bad line with status 1.
CommandLine::CommandLine(std::string program, const QString& description)
    : program_(std::move(program)), help_(QStringList{"h", "help"}, "Displays this help.")
{
    parser_.setApplicationDescription(description);
    parser_.addOption(help_);
}

void CommandLine::Parse(const QCoreApplication& app, const QList<QCommandLineOption>& options)
{
    parser_.addOptions(options);
    // The order decides which answer wins: an unknown option fails even beside --help, while
    // --help wins over a stray positional argument. Both Fail and showHelp end the process, so the
    // later checks need no else.
    if (!parser_.parse(app.arguments()))
        Fail(parser_.errorText().toStdString());
    if (parser_.isSet(help_))
        parser_.showHelp(0);
    if (!parser_.positionalArguments().isEmpty())
        Fail("unexpected argument \"" + parser_.positionalArguments().front().toStdString() + "\".");
}

bool CommandLine::IsSet(const QCommandLineOption& option) const
{
    return parser_.isSet(option);
}

std::string CommandLine::Text(const QCommandLineOption& option) const
{
    return parser_.value(option).toStdString();
}

std::uint64_t CommandLine::WholeNumber(const QCommandLineOption& option, std::uint64_t min, std::uint64_t max,
                                       const std::string& meaning) const
{
    const QString text = parser_.value(option);
    // Longer than any limit, so a huge number is refused, never wrapped.
    static const QRegularExpression digits("^[0-9]{1,12}$");
    // An empty value fails the pattern, so a missing number is refused too. With limits 1 to 100,
    // "007" gives 7, "+7" fails the pattern, and "101" passes it but fails the range.
    bool ok = digits.match(text).hasMatch();
    const std::uint64_t value = ok ? text.toULongLong(&ok) : 0;
    if (!ok || value < min || value > max)
        Fail(Given(option, text) + " is not " + meaning + ": give a whole number from " + std::to_string(min) +
             " to " + std::to_string(max) + ".");
    return value;
}

double CommandLine::PositiveNumber(const QCommandLineOption& option, double max, const std::string& meaning) const
{
    const QString text = parser_.value(option);
    // Digits are needed on at least one side of the point: "5", "5." and ".5" pass, while "." and
    // "1e3" do not. Zero passes the pattern and is refused by the range check below.
    static const QRegularExpression decimal("^([0-9]{1,12}(\\.[0-9]{0,12})?|\\.[0-9]{1,12})$");
    bool ok = decimal.match(text).hasMatch();
    const double value = ok ? text.toDouble(&ok) : 0;
    if (!ok || !(value > 0) || value > max)
        Fail(Given(option, text) + " is not " + meaning + ": give a number above 0 and up to " + Plain(max) + ".");
    return value;
}

void CommandLine::Fail(const std::string& message) const
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program_.c_str(), message.c_str(), program_.c_str());
    // The number readers rely on this never returning; otherwise they would hand a refused value
    // to the caller.
    std::exit(UsageError);
}

}  // namespace tools
