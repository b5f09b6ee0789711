/*
 * Keeps the import's state for the run in one function-local static, and reads a file's first
 * lines for the import window's preview.
 */
#include "exchange/ImportState.h"

#include "common/AppError.h"
#include "platform/FileCharacters.h"
#include "platform/TextFile.h"

namespace exchange {

ImportState& Imports() {
    static ImportState state;
    return state;
}

void ResetImportState() {
    // Assigns a fresh ImportState over the static, which keeps its address, so references from
    // Imports stay valid.
    Imports() = ImportState{};
}

FilePreview PreviewOf(const QString& path) {
    // A preview needs no more of a line than the window can show.
    constexpr qsizetype kPreviewLineBytes = 64 * 1024;
    platform::TextFileReader file(path, kPreviewLineBytes, platform::TextDecoding::Detected);
    // Checked before reading, so an empty file is an error rather than three empty lines.
    if (file.atEnd()) {
        throw common::AppError(common::kInputPastEnd);
    }
    QString lines[3];
    lines[0] = file.readLine();
    for (int i = 1; i < 3 && !file.atEnd(); ++i) {
        lines[i] = file.readLine();
    }
    FilePreview preview;
    preview.lines = lines[0] + QLatin1Char('\r') + lines[1] + QLatin1Char('\r') + lines[2];
    const platform::FileLetters letters = file.letters();
    preview.readAs = platform::ReadAsMessage(letters.encoding);
    if (!letters.stray.empty()) {
        preview.readAs += QLatin1Char('\r') + platform::StrayLinesMessage(letters);
    }
    return preview;
}

QString FirstLines(const QString& path) {
    return PreviewOf(path).lines;
}

} // namespace exchange
