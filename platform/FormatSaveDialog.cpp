/*
 * Adds the extension of a filter's first pattern to a save dialog's chosen name and asks again
 * before replacing the completed name, which the dialog never asked about. SaveFileOfFormat shows
 * the dialog in a loop until a path is taken or the user cancels.
 */
#include "platform/FormatSaveDialog.h"

#include "platform/StringTable.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace platform {

QString FilterExtension(const QString& filter) {
    // "label|patterns|label|patterns", or a bare list of patterns.
    const QStringList parts = filter.split(QLatin1Char('|'));
    // With no "|", the filter itself is the pattern list.
    const QString patterns = parts.size() > 1 ? parts[1] : parts[0];
    // Patterns split on ";" or blanks: "*.dbf;*.DBF" gives "*.dbf".
    const QString first =
        patterns.split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts).value(0);
    if (!first.startsWith(QStringLiteral("*."))) {
        return {};
    }
    const QString extension = first.mid(2);
    // "*.*" or "*.tar.gz" give no extension.
    const bool single = !extension.isEmpty() && !extension.contains(QLatin1Char('*')) &&
                        !extension.contains(QLatin1Char('?')) &&
                        !extension.contains(QLatin1Char('.'));
    return single ? extension : QString();
}

QString WithExtension(const QString& path, const QString& extension) {
    // Only the file name counts, so a point in a folder name still gets the extension.
    if (extension.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.'))) {
        return path;
    }
    return path + QLatin1Char('.') + extension;
}

Answer AskReplace() {
    BeepUnlessSilent();
    return MsgBox(ResText(500), Buttons::YesNoCancel, Icon::Exclamation);
}

QString SaveFileOfFormat(FileDialogRequest request) {
    const QString extension = FilterExtension(request.filter);
    for (;;) {
        const QString chosen = CurrentPrompter().saveFile(request);
        if (chosen.isEmpty()) {
            return {};
        }
        const QString path = WithExtension(chosen, extension);
        // An unchanged name was already asked about by the dialog itself.
        if (path == chosen || !request.confirmOverwrite || !QFileInfo::exists(path)) {
            return path;
        }
        switch (AskReplace()) {
        case Answer::Yes:
            return path;
        case Answer::No:
            request.fileName.clear();
            continue;
        // Cancel, or any other answer, ends with no path.
        default:
            return {};
        }
    }
}

} // namespace platform
