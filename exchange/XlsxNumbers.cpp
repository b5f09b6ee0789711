#include "exchange/XlsxNumbers.h"

#include <algorithm>
#include <charconv>

namespace exchange {

namespace {

constexpr int kSignificant = 16; // the precision of "%.16G"
constexpr int kG16Bytes = 24;

} // namespace

char* PutG16(char* out, double value) {
    char* const end =
        std::to_chars(out, out + kG16Bytes, value, std::chars_format::general, kSignificant).ptr;
    // printf's %G: E, INF and NAN in capitals.
    std::transform(out, end, out, [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    return end;
}

} // namespace exchange
