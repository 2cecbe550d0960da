// How the tools read their command lines: one style, where a line that cannot be used ends the program with a clear message and status 2 before it does anything.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <cstdint>
#include <string>

namespace tools {

// How the tools read their command lines. A line that cannot be used ends the
// program with a message naming what is wrong and exit status 2, before the
// program has done anything; --help prints the options and ends it with 0.
class CommandLine {
public:
    // The exit status of a command line that cannot be used.
    static constexpr int UsageError = 2;

    CommandLine(std::string program, const QString& description);

    // Reads the application's arguments for these options; no positional
    // arguments are taken.
    void Parse(const QCoreApplication& app, const QList<QCommandLineOption>& options);

    bool IsSet(const QCommandLineOption& option) const;
    // The value as given.
    std::string Text(const QCommandLineOption& option) const;
    // The value as a whole decimal number from min to max: digits only, no
    // sign, spaces or other bases.
    std::uint64_t WholeNumber(const QCommandLineOption& option, std::uint64_t min, std::uint64_t max,
                              const std::string& meaning) const;
    // The value as a decimal number above 0 and up to max: digits with at
    // most one point, no sign, exponent, spaces or words such as "inf".
    double PositiveNumber(const QCommandLineOption& option, double max, const std::string& meaning) const;

    [[noreturn]] void Fail(const std::string& message) const;

private:
    std::string program_;
    QCommandLineOption help_;
    QCommandLineParser parser_;
};

}  // namespace tools
