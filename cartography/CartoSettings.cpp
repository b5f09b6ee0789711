/*
 * Reads and writes the cartography window's settings through platform::GetSetting and SaveSetting
 * under the application key "DOVAZOV": section "Carto" for the window place, the last map and the
 * symbol, section "Paths" for the dialog folders. Numbers are read strictly and keep their
 * defaults when the stored text does not parse or does not fit the field's type. The default
 * folders are built under the program folder, with a separator added first when it has none.
 */
#include "cartography/CartoSettings.h"

#include "common/Numeric.h"
#include "platform/DialogFolders.h"
#include "platform/FormatSaveDialog.h"
#include "platform/Settings.h"

#include <cmath>
#include <limits>

namespace cartography {

namespace {

const QString kApplication = QStringLiteral("DOVAZOV");
const QString kSection = QStringLiteral("Carto");
const QString kPaths = QStringLiteral("Paths");

QString Read(const QString& key, const QString& fallback = {}) {
    return platform::GetSetting(kApplication, kSection, key, fallback);
}

// A value that parses but is infinite or beyond float range, such as "1e40", keeps the fallback
// instead of turning into infinity on the narrowing cast.
float ReadSingle(const QString& key, float fallback) {
    const std::optional<double> value = common::StrictNumber(Read(key).toStdString());
    if (!value || !std::isfinite(*value) || std::abs(*value) > std::numeric_limits<float>::max()) {
        return fallback;
    }
    return static_cast<float>(*value);
}

// Any exception from ToInt32, for a number it cannot convert, leaves the fallback, as an
// unparsable text does.
std::int32_t ReadLong(const QString& key, std::int32_t fallback) {
    const std::optional<double> value = common::StrictNumber(Read(key).toStdString());
    if (!value) {
        return fallback;
    }
    try {
        return common::ToInt32(*value);
    } catch (const std::exception&) {
        return fallback;
    }
}

// An empty folder stays empty rather than becoming "/", and either slash counts as an existing
// separator.
QString WithSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ||
        folder.endsWith(QLatin1Char('\\'))) {
        return folder;
    }
    return folder + QLatin1Char('/');
}

} // namespace

// Each field starts at the struct's default and keeps it when its key is missing or unreadable;
// only LastMap's default is built here.
CartoSettings ReadCartoSettings(const QString& programFolder) {
    CartoSettings s;
    s.Top = ReadSingle(QStringLiteral("Top"), s.Top);
    s.Left = ReadSingle(QStringLiteral("Left"), s.Left);
    // With programFolder "C:\prog" the default last map is "C:\prog/carto/world.dsw".
    s.LastMap = Read(QStringLiteral("LastMap"),
                     WithSeparator(programFolder) + QStringLiteral("carto/world.dsw"));
    s.SymbolColor = ReadLong(QStringLiteral("SymbolColor"), s.SymbolColor);
    s.SymbolDiameter = ReadLong(QStringLiteral("SymbolDiameter"), s.SymbolDiameter);
    return s;
}

void WriteCartoSettings(std::int32_t symbolColor, std::int32_t symbolDiameter, float top,
                        float left) {
    const auto save = [](const QString& key, const QString& value) {
        platform::SaveSetting(kApplication, kSection, key, value);
    };
    save(QStringLiteral("SymbolColor"), QString::number(symbolColor));
    save(QStringLiteral("SymbolDiameter"), QString::number(symbolDiameter));
    save(QStringLiteral("Top"), QString::fromStdString(common::CStrSingle(top)));
    save(QStringLiteral("Left"), QString::fromStdString(common::CStrSingle(left)));
}

void SaveLastMap(const QString& path) {
    platform::SaveSetting(kApplication, kSection, QStringLiteral("LastMap"), path);
}

QString MapFolderSetting(const QString& programFolder) {
    return platform::GetSetting(kApplication, kPaths, QStringLiteral("Carto"),
                                WithSeparator(programFolder) + QStringLiteral("carto/"));
}

void SaveMapFolderSetting(const QString& folder) {
    platform::SaveSetting(kApplication, kPaths, QStringLiteral("Carto"), folder);
}

QString LayerFolderSetting(const QString& programFolder) {
    return platform::GetSetting(kApplication, kPaths, QStringLiteral("ZEBCarto"),
                                WithSeparator(programFolder));
}

void SaveLayerFolderSetting(const QString& folder) {
    platform::SaveSetting(kApplication, kPaths, QStringLiteral("ZEBCarto"), folder);
}

// The later of the two separator kinds wins, so "a/b\c.dsw" gives "a/b\"; a path with neither
// gives an empty string.
QString FolderOf(const QString& path) {
    const qsizetype last =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return last < 0 ? QString() : path.left(last + 1);
}

QString AskOutputFile(const QString& filter) {
    platform::FileDialogRequest request;
    request.filter = filter;
    request.confirmOverwrite = true;
    request.folder = platform::GetSetting(QStringLiteral("DOVAZOV"), QStringLiteral("Paths"),
                                          QStringLiteral("Data"), platform::DocumentsFolder());
    return platform::SaveFileOfFormat(request);
}

} // namespace cartography
