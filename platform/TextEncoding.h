#pragma once

#include <QByteArrayView>

namespace platform {

// The UTF-8 byte-order mark some editors put at the start of a file.
inline constexpr QByteArrayView kUtf8ByteOrderMark{"\xEF\xBB\xBF", 3};

// Whether bytes given a piece at a time are valid UTF-8 (RFC 3629: no overlong forms, no
// surrogates, nothing beyond U+10FFFF), a sequence cut between two pieces included, and whether
// they hold a byte above 127.
class Utf8Check {
public:
    void add(QByteArrayView bytes);
    // Valid when every sequence so far is valid and none is left cut at the end.
    bool valid() const { return !broken_ && pending_ == 0; }
    // Invalid whatever follows.
    bool broken() const { return broken_; }
    bool beyondAscii() const { return beyondAscii_; }

private:
    int pending_ = 0; // continuation bytes still owed by the current sequence
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF; // the range of the next continuation byte
    bool broken_ = false;
    bool beyondAscii_ = false;
};

} // namespace platform
