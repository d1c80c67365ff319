/*
 * Checks two helpers for download targets. openTemporaryBeside opens a file with a name of its own
 * in the target's folder and returns an empty string or the system's error text; downloadFileName
 * reduces a target to its last component.
 */
#include "download/download_paths.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

// song.mp3 and song.m4a once shared song.tmp: one failed, the other "completed" with wrong bytes.
TEST(DownloadPathsTest, opensANewTemporaryFileBesideTheTargetForEachDownload) {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Prédication 12.mp3"));
    QFile first;
    QFile second;
    ASSERT_EQ(openTemporaryBeside(first, target), QString());
    ASSERT_EQ(openTemporaryBeside(second, target), QString());
    EXPECT_NE(first.fileName(), second.fileName());
    // The target is escaped because its dot would otherwise match any character. The whole name
    // stays in front, as in "Prédication 12.mp3.aB3x9Z.tmp", so targets differing only in
    // extension stay apart.
    const QRegularExpression named(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target) + QStringLiteral("\\.[A-Za-z0-9]{6}\\.tmp")));
    for (const QFile *file : {&first, &second}) {
        EXPECT_TRUE(named.match(file->fileName()).hasMatch()) << file->fileName().toStdString();
        EXPECT_TRUE(file->exists());
    }
    EXPECT_FALSE(QFile::exists(target));

    QFile missing;
    // The parent folder is not created: a missing one is reported as ENOENT.
    EXPECT_EQ(openTemporaryBeside(missing, folder.filePath(QStringLiteral("absent/song.mp3"))),
              QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(missing.fileName(), QString()) << "a failed attempt leaves no name to remove later";
}

TEST(DownloadPathsTest, namesTheLastComponentOrNothingForAFolder) {
    const struct {
        const char *target;
        const char *name;
    } cases[] = {
        {"/d/Sermons/Prédication 12.mp3", "Prédication 12.mp3"},
        {"song.mp3", "song.mp3"},
        {"/d/Sermons/", ""},
        {"", ""},
        {"/d/..", ""},
        {"/d/.", ""},
    };
    // A trailing slash, "." and ".." give an empty name, since none of them names a file.
    for (const auto &[target, name] : cases)
        EXPECT_EQ(downloadFileName(QString::fromUtf8(target)), QString::fromUtf8(name)) << target;
}

}  // namespace
}  // namespace tobrenn
