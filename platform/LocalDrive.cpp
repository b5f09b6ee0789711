#include "platform/LocalDrive.h"

#include "platform/FileNames.h"

#include <algorithm>
#include <array>
#include <sys/vfs.h>

namespace platform {

namespace {

// The file system kinds (statfs f_type) of disks and memory of this machine. Anything else
// (NFS, SMB/CIFS, 9p, Ceph, AFS, every FUSE mount, a kind added after this list) may be shared
// with other machines, whose writers no check here sees.
constexpr std::array kLocalKinds{
    0xEF53UL,     // ext2, ext3, ext4
    0x58465342UL, // xfs
    0x9123683EUL, // btrfs
    0x01021994UL, // tmpfs
    0x858458F6UL, // ramfs
    0xF2F52010UL, // f2fs
    0x4D44UL,     // vfat, msdos
    0x2011BAB0UL, // exfat
    0x7366746EUL, // ntfs3
    0x5346544EUL, // ntfs
    0x482BUL,     // hfsplus
    0x3153464AUL, // jfs
    0x52654973UL, // reiserfs
    0x2FC12FC1UL, // zfs
    0xCA451A4EUL, // bcachefs
    0x794C7630UL, // overlayfs (containers)
    0x3434UL,     // nilfs2
    0x15013346UL, // udf
};

} // namespace

bool OnLocalDrive(const QString& folder) {
    struct statfs drive {};
    if (::statfs(NativePath(folder).constData(), &drive) != 0) {
        return false;
    }
    const auto kind = static_cast<unsigned long>(drive.f_type) & 0xFFFFFFFFUL;
    return std::find(kLocalKinds.begin(), kLocalKinds.end(), kind) != kLocalKinds.end();
}

} // namespace platform
