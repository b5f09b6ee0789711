#include "platform/ContentHash.h"

#include <QHashFunctions>
#include <algorithm>

namespace platform {

namespace {

// Bytes hashed at a time; a piece shorter than this waits for the next one.
constexpr qsizetype kBlock = 4096;

constexpr qint64 kNanosecondsPerSecond = 1'000'000'000;
// A time without a fraction of a second comes from a drive that keeps whole seconds, or two.
constexpr qint64 kCoarseStep = 2 * kNanosecondsPerSecond;
// Any other time is exact to 10 ms (exFAT) or to one tick of the system's clock (at most 10 ms).
constexpr qint64 kFineStep = 10'000'000;

} // namespace

void ContentHash::add(QByteArrayView bytes) {
    size_ += bytes.size();
    if (!pending_.isEmpty()) {
        const qsizetype taken = std::min(kBlock - pending_.size(), bytes.size());
        pending_.append(bytes.first(taken));
        bytes = bytes.sliced(taken);
        if (pending_.size() < kBlock) {
            return;
        }
        state_ = qHashBits(pending_.constData(), kBlock, state_);
        pending_.clear();
    }
    while (bytes.size() >= kBlock) {
        state_ = qHashBits(bytes.data(), kBlock, state_);
        bytes = bytes.sliced(kBlock);
    }
    pending_.append(bytes);
}

quint64 ContentHash::value() const {
    const std::size_t last =
        pending_.isEmpty()
            ? state_
            : qHashBits(pending_.constData(), static_cast<std::size_t>(pending_.size()), state_);
    return qHash(size_, last);
}

bool TimeCannotTell(const FileStamp& stamp, const std::timespec& takenAt) {
    const qint64 seconds = takenAt.tv_sec - stamp.seconds;
    if (seconds < -1) {
        return true;
    }
    if (seconds > kCoarseStep / kNanosecondsPerSecond) {
        return false;
    }
    const qint64 age = seconds * kNanosecondsPerSecond + (takenAt.tv_nsec - stamp.nanoseconds);
    return age < (stamp.nanoseconds == 0 ? kCoarseStep : kFineStep);
}

bool TimeCannotTell(const FileStamp& stamp) {
    std::timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return TimeCannotTell(stamp, now);
}

} // namespace platform
