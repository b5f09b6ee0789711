#pragma once

#include <QString>

namespace platform {

// Whether `folder` lies on a file system of this machine's own disks or memory, one of a kind
// known to be local: there every process that may be writing a file is one of this machine, so a
// file's lock and its writer's process tell from here whether it is abandoned. False for a
// network or FUSE mount, for a kind not known, and when the folder cannot be looked at: a file
// there may be another machine's.
bool OnLocalDrive(const QString& folder);

} // namespace platform
