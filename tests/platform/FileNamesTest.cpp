#include "platform/FileNames.h"

#include "platform/FileReplacement.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::NativePath;
using platform::PathFromNative;

TEST(FileNamesTest, NamesThatAreNotUtf8ComeBackAsTheSameBytes) {
    struct Case {
        QByteArray bytes;
        QString read; // the name as the program holds it
    };
    const std::vector<Case> cases{
        {"plain.deg", "plain.deg"},
        {"caf\xc3\xa9 \xf0\x9f\x90\x9d.deg", QString::fromUtf8("café 🐝.deg")},
        {"caf\xe9.deg", QStringLiteral("caf") + QChar(0xDCE9) + ".deg"}, // Latin-1
        {"\xff\xfe", QString(QChar(0xDCFF)) + QChar(0xDCFE)},
        {"\xc0\xaf", QString(QChar(0xDCC0)) + QChar(0xDCAF)},                     // overlong "/"
        {"\xed\xa0\x80", QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80)}, // a surrogate
        {"\xe2\x82", QString(QChar(0xDCE2)) + QChar(0xDC82)},                     // cut short
        {"\xe2\x82\xac\x80", QString(QChar(0x20AC)) + QChar(0xDC80)}, // € and a stray byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(PathFromNative(c.bytes), c.read);
        EXPECT_EQ(NativePath(c.read), c.bytes);
    }
    // A character beyond the first plane whose second half looks like a stand-in is itself.
    const QString beyond = QString::fromUcs4(U"\U000100A0");
    EXPECT_EQ(NativePath(beyond), beyond.toUtf8());

    const char* argv[] = {"dovazov", "/data/caf\xe9.deg"};
    EXPECT_EQ(platform::ProgramArguments(2, argv),
              (QStringList{"dovazov", QStringLiteral("/data/caf") + QChar(0xDCE9) + ".deg"}));
}

TEST(FileNamesTest, ANameTheFileDialogReadItsOwnWayIsFoundOnDisk) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::mkdir(folder + "/old\xe9", 0755), 0);
    const QByteArray file = folder + "/old\xe9/bi\xe8re.deg";
    const int fd = ::open(file.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Qt's file dialog gives U+FFFD where it could not read a byte.
    const QString fromDialog = QFile::decodeName(file);
    ASSERT_TRUE(fromDialog.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(NativePath(platform::ExistingSpelling(fromDialog)), file);
    // A new name in such a folder keeps its folder's spelling.
    EXPECT_EQ(
        NativePath(platform::ExistingSpelling(QFile::decodeName(folder + "/old\xe9/new.deg"))),
        folder + "/old\xe9/new.deg");
    EXPECT_EQ(platform::ExistingSpelling(dir.path() + "/plain.deg"), dir.path() + "/plain.deg");

    // Such a file is replaced under its own name, with its backup beside it.
    const QString held = PathFromNative(file);
    EXPECT_TRUE(platform::IsRegularFile(held));
    platform::ReplaceFile(held, "first", PathFromNative(folder + "/old\xe9/bi\xe8re.BAK"));
    platform::ReplaceFile(held, "second", PathFromNative(folder + "/old\xe9/bi\xe8re.BAK"));
    QFile written;
    const int again = ::open(file.constData(), O_RDONLY);
    ASSERT_TRUE(written.open(again, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    EXPECT_EQ(written.readAll(), "second");
    const int backup = ::open((folder + "/old\xe9/bi\xe8re.BAK").constData(), O_RDONLY);
    EXPECT_GE(backup, 0);
    ::close(backup);
}

} // namespace
