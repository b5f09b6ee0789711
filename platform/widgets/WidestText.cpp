/*
 * Builds the widest text a value of a sample's shape can take in a font: each class of character
 * is measured to find its widest member, which then stands in for every member of that class in
 * the sample. The list form keeps the widest of the samples' results.
 */
#include "platform/widgets/WidestText.h"

#include <QFontMetrics>

namespace platform {

namespace {

// `characters` must not be empty; on a tie the earlier character stays, since only a strictly
// wider one replaces it.
QChar WidestOf(const QFontMetrics& metrics, QStringView characters) {
    QChar widest = characters.front();
    for (const QChar c : characters) {
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest)) {
            widest = c;
        }
    }
    return widest;
}

} // namespace

QString WidestLike(const QFontMetrics& metrics, const QString& sample) {
    const QChar digit = WidestOf(metrics, u"0123456789");
    const QChar capital = WidestOf(metrics, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const QChar sign = WidestOf(metrics, u"+-");
    const QChar point = WidestOf(metrics, u".,");
    QString widest = sample;
    // Any other character, such as a lower-case letter or a space, is left as it is.
    for (QChar& c : widest) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            c = digit;
        } else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            c = capital;
        } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            c = sign;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            c = point;
        }
    }
    return widest;
}

// An empty list gives an empty string; of two equally wide results the earlier sample's is kept.
QString WidestLike(const QFontMetrics& metrics, const QStringList& samples) {
    QString widest;
    for (const QString& sample : samples) {
        const QString text = WidestLike(metrics, sample);
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest)) {
            widest = text;
        }
    }
    return widest;
}

} // namespace platform
