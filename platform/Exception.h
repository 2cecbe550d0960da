// The exception classes that tell conversion and port errors from every other failure, so the tick handler can treat them apart.
#pragma once

#include <stdexcept>
#include <string>

// The window library's exception class. Conversion errors and port errors are
// of this class, so the tick handler can tell them from every other failure.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Text that is not a number where a number was expected.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A number too large in magnitude for its type.
class EOverflow : public Exception {
public:
    using Exception::Exception;
};
