/*
 * Load and Save are empty, so options are never stored. ReadDefaultSizeNumber parses the
 * default-size field leniently, and DigitValue checks each character against the chosen base.
 */
#include "models/options.h"

namespace tw::models {

void TOptions::Load() {}

void TOptions::Save() {}

namespace {

int DigitValue(char c, uint32_t base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    // A letter beyond the base is rejected too: 'a' in base 10 gives 10, which is not below 10, so
    // -1.
    return value >= 0 && static_cast<uint32_t>(value) < base ? value : -1;
}

} // namespace

uint32_t ReadDefaultSizeNumber(const std::string& text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    uint32_t base = 10;
    // A single "$", "x" or "X" is tested before "0x"; "0x" with no digits after it still gives 0.
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' &&
               (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    uint32_t value = 0; // unsigned, so overflow wraps to the low 32 bits
    for (; pos < text.size(); ++pos) {
        const int digit = DigitValue(text[pos], base);
        if (digit < 0) {
            break;
        }
        // Example: "4294967296" wraps to 0, and " -$10" gives 0xFFFFFFF0.
        value = value * base + static_cast<uint32_t>(digit);
    }
    return negative ? 0u - value : value;
}

} // namespace tw::models
