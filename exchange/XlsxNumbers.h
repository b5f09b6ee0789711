#pragma once

// Numbers as the worksheet holds them: the text of printf's "%.16G", the form libxlsxwriter
// writes, laid out without printf.

namespace exchange {

// The "%.16G" text of `value` at `out` (24 bytes at most); the end of the text.
char* PutG16(char* out, double value);

} // namespace exchange
