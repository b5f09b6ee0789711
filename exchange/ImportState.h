#pragma once

#include <QString>
#include <cstdint>

namespace exchange {

// What the coordinate text import keeps for the rest of the run: the system chosen last and the
// file to import (neither is stored in the settings).
struct ImportState {
    std::int16_t ImportCoordType = 0;
    QString ImportCoordFile;
};

ImportState& Imports();
// Back to the state of a fresh start (test fixtures).
void ResetImportState();

// What the import window shows of a text file before it is imported, read as the import reads it
// (platform::TextDecoding::Detected, the whole file judged): its first three lines joined by
// carriage returns, a line the file does not have left empty; and, to show under them, the
// encoding it is read in ("Read as UTF-8.") and, after a carriage return, the lines whose bytes
// that encoding does not read as written. Error 62 for an empty file, 53 when it cannot be
// opened; lines are bounded.
struct FilePreview {
    QString lines;
    QString readAs;
};
FilePreview PreviewOf(const QString& path);
// PreviewOf's lines.
QString FirstLines(const QString& path);

} // namespace exchange
