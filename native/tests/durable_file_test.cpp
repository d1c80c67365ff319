#include "core/durable_file.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

namespace tobrenn {
namespace {

using test::readFile;
using test::writeFile;

// Records each sync with what the target held at that moment, then does the real one.
class RecordingSync final : public DiskSync {
public:
    explicit RecordingSync(QString target) : m_target(std::move(target)) {}

    QString syncFile(const QString &path) const override {
        calls << QStringLiteral("file %1, target %2").arg(QFileInfo(path).fileName(), targetNow());
        return DiskSync::syncFile(path);
    }
    QString syncFolder(const QString &folder) const override {
        calls << QStringLiteral("folder %1, target %2").arg(QDir(folder).dirName(), targetNow());
        return DiskSync::syncFolder(folder);
    }

    mutable QStringList calls;

private:
    QString targetNow() const { return QString::fromUtf8(readFile(m_target)); }
    const QString m_target;
};

// The new bytes must be on disk before their name is, and the name before the write is reported
// done: a file synced after the rename, or a folder never synced, can come back empty or old.
TEST(DurableFile, syncsTheBytesBeforeTheRenameAndTheFolderAfterIt) {
    QTemporaryDir root;
    const QString target = root.filePath(QStringLiteral("box/version.txt"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("box"))));
    writeFile(target, "1.1.2");
    writeFile(root.filePath(QStringLiteral("shipped.db")), "1.1.3 copied");
    RecordingSync sync(target);

    ASSERT_EQ(writeFileDurably(target, "1.1.3", sync), QString());
    ASSERT_EQ(copyFileDurably(root.filePath(QStringLiteral("shipped.db")), target, sync), QString());

    EXPECT_EQ(sync.calls,
              (QStringList{"file version.txt.writing, target 1.1.2", "folder box, target 1.1.3",
                           "file version.txt.writing, target 1.1.3", "folder box, target 1.1.3 copied"}));
    EXPECT_EQ(QDir(root.filePath(QStringLiteral("box"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("version.txt")});
    // A failed copy leaves the target as it was and nothing beside it.
    EXPECT_NE(copyFileDurably(root.filePath(QStringLiteral("missing.db")), target, sync), QString());
    EXPECT_EQ(readFile(target), "1.1.3 copied");
    EXPECT_EQ(QDir(root.filePath(QStringLiteral("box"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("version.txt")});
}

// A disk that filled part way through a piece once ended a download with "Unknown error": the
// short write carried no error, so the page could not say the disk was full.
TEST(DurableFile, aShortWriteEndsWithTheSystemsText) {
    QTemporaryDir root;
    QFile file(root.filePath(QStringLiteral("limited")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // A file-size limit makes write(2) store what fits and fail the next call, as a full disk does.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QString error = writeAll(file, QByteArray(1500, 'x'));
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(file.size(), 1000);
}

}  // namespace
}  // namespace tobrenn
