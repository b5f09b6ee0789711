#pragma once

#include "platform/FileNames.h"

#include <QByteArray>
#include <QByteArrayView>
#include <ctime>

namespace platform {

// A 64-bit hash of a file's content, fed as its bytes are read or written, in pieces of any size:
// the same bytes give the same value however they were cut. Not for an adversary, for telling a
// rewrite from the file as it was. The value holds within one run of the program only.
class ContentHash {
public:
    void add(QByteArrayView bytes);
    // The hash of all the bytes added so far.
    quint64 value() const;

private:
    QByteArray pending_; // the start of a block not yet whole
    std::size_t state_ = 0;
    qint64 size_ = 0;
};

// Whether a rewrite of the file of `stamp` that keeps its size, made after `takenAt` (when the
// stamp was taken), could keep its time too: the drive keeps times in steps (two seconds on FAT,
// whole seconds on some exFAT drivers and network drives, 10 ms or one tick of the system's
// clock elsewhere), and a rewrite within the step of the recorded time gets that same time. Only
// then is the content compared. A time ahead of `takenAt` (another machine's clock) cannot tell
// either.
bool TimeCannotTell(const FileStamp& stamp, const std::timespec& takenAt);
// The same, taken now.
bool TimeCannotTell(const FileStamp& stamp);

} // namespace platform
