/*
 * Converts stored symbol codes into Qt colours and brush styles, and holds the single program-wide
 * MapsState. CurrentSymbols combines the settings' colours with the patterns in MapsState.
 * SelectRegion fills that state's region fields from a row of the region table.
 */
#include "maps/RegionSymbols.h"

#include "platform/ProgramSettings.h"

#include <QDir>

namespace maps {

int PeriodSlot(std::optional<std::int16_t> period) {
    if (!period || *period < 1) {
        return 0;
    }
    // Period 2 gives slot 1; period 9 gives min(9, 4) - 1 = 3; 0, negatives and Null give 0.
    return std::min<int>(*period, kPeriodSlots) - 1;
}

QColor ColorOf(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    // The low byte is red, then green, then blue; the top byte is ignored, so 0x000000FF is pure
    // red.
    return {static_cast<int>(v & 0xFFU), static_cast<int>((v >> 8U) & 0xFFU),
            static_cast<int>((v >> 16U) & 0xFFU)};
}

std::int32_t ValueOf(const QColor& color) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(color.red()) |
                                     static_cast<std::uint32_t>(color.green()) << 8U |
                                     static_cast<std::uint32_t>(color.blue()) << 16U);
}

QColor ReadableTextOn(const QColor& background) {
    // Mid-grey and lighter take black text.
    constexpr int kMidGrey = 128;
    // qGray weights green most and blue least: yellow (255,255,0) gives 215 and takes black text;
    // blue (0,0,255) gives 39 and takes white.
    return qGray(background.rgb()) >= kMidGrey ? QColor(Qt::black) : QColor(Qt::white);
}

// Code 0 and any code outside 1–7 fall to solid.
Qt::BrushStyle BrushStyleOf(int pattern) {
    switch (pattern) {
    case 1:
        return Qt::NoBrush;
    case 2:
        return Qt::HorPattern;
    case 3:
        return Qt::VerPattern;
    case 4:
        return Qt::BDiagPattern; // rising to the right
    case 5:
        return Qt::FDiagPattern; // falling to the right
    case 6:
        return Qt::CrossPattern;
    case 7:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

MapsState& Maps() {
    // A function-local static, made on the first call and shared by every caller.
    static MapsState state;
    return state;
}

void ResetMapsState() {
    // Replaces the whole state, including the current region and the patterns.
    Maps() = MapsState{};
}

RegionSymbols CurrentSymbols() {
    const platform::ProgramSettings& settings = platform::Settings();
    RegionSymbols symbols;
    // Slots past the settings' count keep 0.
    for (std::size_t i = 0; i < settings.PeriodFillColor.size(); ++i) {
        symbols.PeriodFillColor[i] = settings.PeriodFillColor[i];
    }
    symbols.PeriodFillStyle = Maps().PeriodFillStyle;
    symbols.MapStrokeColor = settings.MapStrokeColor;
    return symbols;
}

void SelectRegion(int row, const QString& programFolder) {
    // The projection is set before the extent because ExtentOf is given the new projection.
    const RegionRow& region = RegionTable().at(static_cast<std::size_t>(row));
    MapsState& state = Maps();
    state.MapBitmapPath = QDir(programFolder).filePath(QString::fromLatin1(region.pictureFile));
    state.projection = ProjectionOf(region);
    state.extent = ExtentOf(region, state.projection);
    state.regionRow = row;
}

} // namespace maps
