// The transmitter's registers as a technician calls them, and what each value means, for the bench's decoder and editor.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

// What a register's value means, which decides how it is shown.
enum class Meaning { ProductType, Identity, Source, ExternEnable, Temperature, Interval };

// A register of the KW3608 as a technician calls it.
struct RegisterName {
    std::uint8_t number;
    const char* name;  // "high threshold"
    Meaning meaning;
};

// Every register of the wire format, in the order the programmer reads them.
const std::vector<RegisterName>& AllRegisterNames();

// The register's name, or nullptr for a register the transmitter does not have.
const RegisterName* FindRegisterName(std::uint8_t number);

}  // namespace bench
