/*
 * Reads memory figures from /proc/self/status and resets the peak through /proc/self/clear_refs,
 * giving 0 or false when the file cannot be opened.
 */
#include "ProcessMemory.h"

#include <QByteArray>
#include <QFile>

namespace bench {

double StatusMib(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0.0;
    }
    const QByteArray prefix = QByteArray(key) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(prefix)) {
            // The figure after the colon is in kB, so "VmRSS:   2048 kB" gives 2048 / 1024 = 2
            // MiB.
            return line.mid(prefix.size()).trimmed().split(' ').front().toDouble() / 1024.0;
        }
    }
    return 0.0;
}

bool ResetPeakMemory() {
    // 5 resets the high-water mark of the resident set (clear_refs, Linux 4.0 on).
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace bench
