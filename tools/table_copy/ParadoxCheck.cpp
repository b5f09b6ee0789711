#include "tools/table_copy/ParadoxCheck.h"

#include "tools/table_copy/TableCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

// pxlib deciphers the blocks of an encrypted table with this function, which its own header does
// not declare; where a build of pxlib keeps it to itself, encrypted tables are refused.
extern "C" void px_decrypt_db_block(unsigned char* src, unsigned char* dest,
                                    unsigned long encryption, unsigned long blocksize,
                                    unsigned long blockno) __attribute__((weak));

namespace tablecopy {

namespace {

// The header as pxlib reads it: a fixed part, for Paradox 4 to 7 a data header after it, then
// the field types and sizes, a pointer, a pointer per field name, the table name and the field
// names, each ending in NUL.
constexpr std::size_t kFixedHeaderBytes = 0x58;
constexpr std::size_t kDataHeaderBytes = 0x20;
constexpr std::size_t kRecordSizeAt = 0x00;
constexpr std::size_t kHeaderSizeAt = 0x02;
constexpr std::size_t kFileTypeAt = 0x04;
constexpr std::size_t kBlockKilobytesAt = 0x05;
constexpr std::size_t kRecordCountAt = 0x06;
constexpr std::size_t kBlockCountAt = 0x0C;
constexpr std::size_t kFirstBlockAt = 0x0E;
constexpr std::size_t kFieldCountAt = 0x21;
constexpr std::size_t kEncryptionAt = 0x25;
constexpr std::size_t kVersionAt = 0x39;
constexpr std::size_t kDataHeaderEncryptionAt = kFixedHeaderBytes + 4;
// The encryption mark that sends the reader to the data header's key.
constexpr std::uint32_t kEncryptionInDataHeader = 0xFF00FF00;
constexpr std::size_t kFieldInfoBytes = 2;
constexpr std::size_t kPointerBytes = 4;
constexpr std::size_t kTableNameBytes = 79;
constexpr std::size_t kLongTableNameBytes = 261; // Paradox 7
// The version bytes pxlib reads; 5 to 12 carry the data header, 12 the long table name.
constexpr int kFirstVersion = 3;
constexpr int kLastVersion = 15;
constexpr int kFirstDataHeaderVersion = 5;
constexpr int kLastDataHeaderVersion = 12;
constexpr int kLongTableNameVersion = 12;
// Unkeyed and keyed data tables; the other types are indexes.
constexpr int kKeyedTable = 0;
constexpr int kUnkeyedTable = 2;
constexpr int kMaxBlockKilobytes = 32;
// A data block starts with the numbers of the next and previous blocks and the offset of its
// last record from its first ("add data size").
constexpr std::size_t kBlockHeadBytes = 6;
constexpr std::size_t kNextBlockAt = 0;
constexpr std::size_t kLastRecordAt = 4;
// An offset at or above this is negative as the 16-bit signed number the format writes.
constexpr std::size_t kNegativeOffset = 0x8000;
// A negative offset -n reads as this number less n.
constexpr std::size_t kWordValues = 0x10000;

// Every read of the file's bytes is checked against what was read, whatever checks came before.
unsigned Word(const std::vector<unsigned char>& bytes, std::size_t at) {
    if (at + 1 >= bytes.size()) {
        throw CopyError("it ends before byte " + std::to_string(at) + " of a header or block");
    }
    return bytes[at] | (bytes[at + 1] << 8);
}

std::uint32_t Long(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(Word(bytes, at)) |
           (static_cast<std::uint32_t>(Word(bytes, at + 2)) << 16);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class TableFile {
public:
    explicit TableFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
        if (!file_ || std::fseek(file_.get(), 0, SEEK_END) != 0) {
            throw CopyError("it cannot be opened");
        }
        const long size = std::ftell(file_.get());
        if (size < 0) {
            throw CopyError("it cannot be opened");
        }
        size_ = static_cast<std::uint64_t>(size);
    }

    std::uint64_t size() const { return size_; }

    // `count` bytes from `at`, which the caller has checked to lie within the file.
    std::vector<unsigned char> read(std::uint64_t at, std::size_t count) const {
        std::vector<unsigned char> bytes(count);
        if (std::fseek(file_.get(), static_cast<long>(at), SEEK_SET) != 0 ||
            std::fread(bytes.data(), 1, count, file_.get()) != count) {
            throw CopyError("it cannot be read");
        }
        return bytes;
    }

private:
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::uint64_t size_ = 0;
};

// The key the blocks are enciphered with, 0 for none.
std::uint32_t Encryption(const std::vector<unsigned char>& header, bool dataHeader) {
    const std::uint32_t mark = Long(header, kEncryptionAt);
    if (mark != kEncryptionInDataHeader) {
        return mark;
    }
    if (!dataHeader) {
        // pxlib would take the key from a data header this version does not have.
        throw CopyError("its header names an encryption key that it does not hold");
    }
    return Long(header, kDataHeaderEncryptionAt);
}

// The field names, each ending in NUL, lie within the header: pxlib reads them a byte at a time
// without minding where the header or the file ends.
void CheckFieldList(const std::vector<unsigned char>& header, int version) {
    const std::size_t fields = Word(header, kFieldCountAt);
    if (fields == 0) {
        throw CopyError("it has no fields");
    }
    const bool dataHeader = version >= kFirstDataHeaderVersion && version <= kLastDataHeaderVersion;
    std::size_t at = kFixedHeaderBytes + (dataHeader ? kDataHeaderBytes : 0) +
                     fields * (kFieldInfoBytes + kPointerBytes) + kPointerBytes +
                     (version == kLongTableNameVersion ? kLongTableNameBytes : kTableNameBytes);
    for (std::size_t i = 0; i < fields; ++i) {
        while (at < header.size() && header[at] != 0) {
            ++at;
        }
        if (at >= header.size()) {
            throw CopyError("its list of " + std::to_string(fields) +
                            " fields runs past the end of its header");
        }
        ++at;
    }
}

} // namespace

ParadoxLayout CheckParadoxTable(const std::string& path) {
    const TableFile file(path);
    if (file.size() < kFixedHeaderBytes) {
        throw CopyError("it is cut short inside its header");
    }
    const std::size_t headerSize = Word(file.read(0, kFixedHeaderBytes), kHeaderSizeAt);
    if (headerSize < kFixedHeaderBytes) {
        throw CopyError("its header size of " + std::to_string(headerSize) +
                        " bytes is too small for a header");
    }
    if (headerSize > file.size()) {
        throw CopyError("it is cut short inside its header");
    }
    const std::vector<unsigned char> header = file.read(0, headerSize);
    const int type = header[kFileTypeAt];
    if (type != kKeyedTable && type != kUnkeyedTable) {
        throw CopyError("it is not a Paradox data table (file type " + std::to_string(type) + ")");
    }
    const int version = header[kVersionAt];
    if (version < kFirstVersion || version > kLastVersion) {
        throw CopyError("its version byte " + std::to_string(version) + " is not one of Paradox's");
    }
    const int blockKilobytes = header[kBlockKilobytesAt];
    if (blockKilobytes < 1 || blockKilobytes > kMaxBlockKilobytes) {
        throw CopyError("its block size of " + std::to_string(blockKilobytes) +
                        " KB is not one of Paradox's");
    }
    const std::size_t blockSize = static_cast<std::size_t>(blockKilobytes) * 1024;
    const std::size_t recordSize = Word(header, kRecordSizeAt);
    if (recordSize == 0 || recordSize + kBlockHeadBytes > blockSize) {
        throw CopyError("its records of " + std::to_string(recordSize) +
                        " bytes do not fit its blocks of " + std::to_string(blockSize) + " bytes");
    }
    CheckFieldList(header, version);
    const std::uint32_t encryption =
        Encryption(header, version >= kFirstDataHeaderVersion && version <= kLastDataHeaderVersion);
    if (encryption != 0 && px_decrypt_db_block == nullptr) {
        throw CopyError("it is encrypted, which this build of the Paradox library cannot read");
    }

    ParadoxLayout layout;
    layout.headerSize = headerSize;
    layout.blockSize = blockSize;
    layout.recordSize = recordSize;
    layout.encryption = encryption;

    // The chain of data blocks from the first, as pxlib walks it to count the records.
    const unsigned blocks = Word(header, kBlockCountAt);
    std::vector<bool> visited(blocks + 1, false);
    std::uint64_t held = 0;
    for (unsigned block = Word(header, kFirstBlockAt); block != 0;) {
        if (block > blocks) {
            throw CopyError("its chain of data blocks names block " + std::to_string(block) +
                            ", but it has " + std::to_string(blocks) + " blocks");
        }
        const std::uint64_t start = headerSize + std::uint64_t{block - 1} * blockSize;
        if (start + blockSize > file.size()) {
            throw CopyError("its data block " + std::to_string(block) +
                            " lies past the end of the file");
        }
        if (visited[block]) {
            throw CopyError("its chain of data blocks comes back to block " +
                            std::to_string(block));
        }
        visited[block] = true;
        std::vector<unsigned char> head =
            file.read(start, encryption != 0 ? blockSize : kBlockHeadBytes);
        if (encryption != 0) {
            px_decrypt_db_block(head.data(), head.data(), encryption, blockSize, block);
        }
        // An empty block's last record lies one record before its first; any other negative
        // offset is damage.
        const std::size_t lastRecord = Word(head, kLastRecordAt);
        if (lastRecord >= kNegativeOffset && lastRecord != kWordValues - recordSize) {
            throw CopyError("its data block " + std::to_string(block) +
                            " counts fewer than no records");
        }
        if (lastRecord < kNegativeOffset) {
            if (lastRecord + recordSize > blockSize - kBlockHeadBytes) {
                throw CopyError("its data block " + std::to_string(block) +
                                " counts more records than the block holds");
            }
            const std::size_t records = lastRecord / recordSize + 1;
            layout.blocks.push_back({block, records});
            held += records;
        }
        block = Word(head, kNextBlockAt);
    }
    const std::uint32_t records = Long(header, kRecordCountAt);
    if (records > held) {
        throw CopyError("its header counts " + std::to_string(records) +
                        " records, but its data blocks hold " + std::to_string(held));
    }
    layout.records = records;
    return layout;
}

void ReadParadoxRecords(const std::string& path, const ParadoxLayout& layout,
                        const std::function<void(const char* record)>& take) {
    const TableFile file(path);
    std::size_t left = layout.records;
    for (const ParadoxLayout::Block& block : layout.blocks) {
        if (left == 0) {
            return;
        }
        std::vector<unsigned char> bytes =
            file.read(layout.headerSize + std::uint64_t{block.number - 1} * layout.blockSize,
                      layout.blockSize);
        if (layout.encryption != 0) {
            px_decrypt_db_block(bytes.data(), bytes.data(), layout.encryption, layout.blockSize,
                                block.number);
        }
        const std::size_t records = std::min(block.records, left);
        for (std::size_t r = 0; r < records; ++r) {
            take(reinterpret_cast<const char*>(bytes.data() + kBlockHeadBytes +
                                               r * layout.recordSize));
        }
        left -= records;
    }
}

} // namespace tablecopy
