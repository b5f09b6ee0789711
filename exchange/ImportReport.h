#pragma once

#include "platform/TextEncoding.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace exchange {

// What an import tells the user once its rows are in, in one message: how many rows of the file
// got no position and how many were left out, the lines of the first few, and the characters
// read as base letters because a distribution file cannot hold them, and the lines whose bytes
// its encoding does not read as written. Rows without a position are
// on no map and no snap or fill moves them, so none may pass in silence.
class ImportReport {
public:
    // "\r... and 12 more": the end of a list of which `count` items are not named.
    static QString NotNamed(qint64 count);

    // The lines named in the message; the others are counted.
    static constexpr std::size_t kLinesNamed = 10;

    // What rows are named by: the line of the file, or the place of a waypoint in the list.
    enum class Places { Lines, Waypoints };
    explicit ImportReport(Places places = Places::Lines) : places_(places) {}

    // A row written without a position: its line (or place) and its ORIGINAL; a waypoint's name,
    // when it has one, is named with its place.
    void noPosition(qint64 line, const QString& original, const QString& waypoint = {});
    // Rows written without a position beyond those given to noPosition: counted, not named.
    void noPositionUnnamed(qint64 rows) { noPosition_ += rows; }
    // A row not written: its line (or place), what it holds or why, and a waypoint's name.
    void leftOut(qint64 line, const QString& what, const QString& waypoint = {});
    // Why the rows left out were, told after them.
    void leftOutBecause(const QString& why) { leftOutWhy_ = why; }
    // The lines of the file whose bytes its encoding does not read as written, and the characters
    // read as base letters because a distribution file cannot hold them.
    void readAsFileLetters(platform::FileLetters letters) { letters_ = std::move(letters); }

    qint64 noPositionCount() const { return noPosition_; }
    qint64 leftOutCount() const { return leftOut_; }
    // The message; empty when there is nothing to tell.
    QString message() const;
    // Shows the message, when there is one.
    void show() const;

private:
    struct Named {
        qint64 line;
        QString text;
    };
    void name(qint64 line, QString text);
    // The `%1` of a row's texts: its line, or a waypoint's place and its name.
    QString placeOf(qint64 line, const QString& waypoint) const;

    Places places_;
    qint64 noPosition_ = 0;
    qint64 leftOut_ = 0;
    std::vector<Named> named_; // in line order, at most kLinesNamed
    QString leftOutWhy_;
    platform::FileLetters letters_;
};

} // namespace exchange
