/*
 * Formats numbers for the EPS file's lines, maps projected coordinates onto the EPS page and
 * writes lines through the text writer. PageOf sizes the page from the map's extent; px and py
 * then place each projected point on it, and NearSheet drops points a projection throws far off.
 */
#include "cartography/EpsOutput.h"

#include "common/AppError.h"
#include "common/Numeric.h"
#include "platform/TextFile.h"
#include "platform/Windows1252.h"

#include <algorithm>

namespace cartography {

std::string StrForm(float value) {
    return common::StrSingle(value);
}

std::string StrForm(double value) {
    const std::string text = common::CStrDouble(value);
    // A negative number carries its minus sign in place of the leading blank, so 2.5 gives " 2.5"
    // and -2.5 gives "-2.5".
    return value < 0 ? text : " " + text;
}

std::string StrForm(int value) {
    return StrForm(static_cast<double>(value));
}

std::string PrintForm(float value) {
    return StrForm(value) + ' ';
}

std::string PrintForm(double value) {
    return StrForm(value) + ' ';
}

std::string PrintForm(int value) {
    return StrForm(value) + ' ';
}

int PageGeometry::shift() const {
    // Page width 500 gives 297 - 250 - 50 = -3; width 501 gives -3.5, which rounds to even, -4.
    return common::ToInt16(kSheetWidth / 2.0 - PageWidth / 2.0 - 50.0);
}

float PageGeometry::px(float x) const {
    return (x - Xmin) / ExtentWidth * static_cast<float>(PageWidth) + 50.0F;
}

float PageGeometry::py(float y) const {
    return (y - Ymin) / ExtentHeight * static_cast<float>(PageHeight) + 800.0F -
           static_cast<float>(PageHeight);
}

bool PageGeometry::NearSheet(float pagex, float pagey) {
    return pagex >= -kSheetWidth && pagex <= 2 * kSheetWidth && pagey >= -kSheetHeight &&
           pagey <= 2 * kSheetHeight;
}

PageGeometry PageOf(float xmin, float ymin, float extentWidth, float extentHeight,
                    float extentMax) {
    // The points are later divided by each extent, so a map with any of them zero has no page.
    if (extentMax == 0.0F || extentWidth == 0.0F || extentHeight == 0.0F) {
        throw common::AppError(common::kDivisionByZero);
    }
    PageGeometry page;
    // An extent 1000 wide and 600 high, with ExtentMax 1000, gives a page 500 by 300.
    page.PageWidth = common::ToInt16(static_cast<double>(extentWidth / extentMax * 500.0F));
    page.PageHeight = common::ToInt16(static_cast<double>(extentHeight / extentMax * 500.0F));
    page.Xmin = xmin;
    page.Ymin = ymin;
    page.ExtentWidth = extentWidth;
    page.ExtentHeight = extentHeight;
    return page;
}

void EpsOutput::line(std::string_view text) {
    // A pure ASCII line is copied byte for byte; any byte with the high bit set sends the whole
    // line through the Windows-1252 decoder, where byte 0xE9 reads as "é".
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    const auto size = static_cast<qsizetype>(text.size());
    writer_.writeLine(ascii ? QString::fromLatin1(text.data(), size)
                            : platform::DecodeWindows1252(QByteArrayView(text.data(), size)));
}

void EpsOutput::line(const QString& text) {
    writer_.writeLine(text);
}

} // namespace cartography
