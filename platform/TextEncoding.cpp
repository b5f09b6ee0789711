#include "platform/TextEncoding.h"

namespace platform {

void Utf8Check::add(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (broken_) {
            return;
        }
        const auto b = static_cast<unsigned char>(c);
        if (pending_ > 0) {
            if (b < low_ || b > high_) {
                broken_ = true;
            }
            --pending_;
            low_ = 0x80;
            high_ = 0xBF;
            continue;
        }
        if (b < 0x80) {
            continue;
        }
        beyondAscii_ = true;
        if (b >= 0xC2 && b <= 0xDF) {
            pending_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            pending_ = 2;
            low_ = b == 0xE0 ? 0xA0 : 0x80;  // no overlong form
            high_ = b == 0xED ? 0x9F : 0xBF; // no surrogate
        } else if (b >= 0xF0 && b <= 0xF4) {
            pending_ = 3;
            low_ = b == 0xF0 ? 0x90 : 0x80;  // no overlong form
            high_ = b == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
        } else {
            broken_ = true; // a continuation byte without its lead, C0, C1 or F5 to FF
        }
    }
}

} // namespace platform
