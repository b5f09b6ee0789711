#pragma once

// The widest text a value of a fixed shape can take in a font, so that a column or panel made
// that wide shows every value of that shape whole.

#include <QString>
#include <QStringList>

class QFontMetrics;

namespace platform {

// `sample` with each digit replaced by the digit widest in `metrics`, each capital letter by the
// widest capital letter, each sign by the wider of "+" and "-", and each decimal point or comma
// by the wider of the two: the widest text of the sample's shape.
QString WidestLike(const QFontMetrics& metrics, const QString& sample);

// Of the widest texts of `samples`' shapes, the one widest in `metrics`.
QString WidestLike(const QFontMetrics& metrics, const QStringList& samples);

} // namespace platform
