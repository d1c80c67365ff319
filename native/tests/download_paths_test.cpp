#include "download/download_paths.h"

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

TEST(DownloadPathsTest, writesBesideTheTargetWithItsExtensionReplacedByTmp) {
    const struct {
        const char *target;
        const char *temporary;
    } cases[] = {
        {"/d/Sermons/song.mp3", "/d/Sermons/song.tmp"},
        {"/d/Sermons/archive.tar.gz", "/d/Sermons/archive.tar.tmp"},
        {"/d/Sermons/song", "/d/Sermons/song.tmp"},
        {"/d/Sermons/song.", "/d/Sermons/song.tmp"},
        {"/d/Sermons/.hidden", "/d/Sermons/.hidden.tmp"},
        {"/d/v1.2/song", "/d/v1.2/song.tmp"},
    };
    for (const auto &[target, temporary] : cases)
        EXPECT_EQ(temporaryPathFor(QString::fromUtf8(target)), QString::fromUtf8(temporary)) << target;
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
    for (const auto &[target, name] : cases)
        EXPECT_EQ(downloadFileName(QString::fromUtf8(target)), QString::fromUtf8(name)) << target;
}

}  // namespace
}  // namespace tobrenn
