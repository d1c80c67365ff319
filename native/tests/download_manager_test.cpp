/*
 * Checks that an id registered twice belongs to its latest token, both when the first download
 * ends and when the id is cancelled.
 */
#include "download/download_manager.h"

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

TEST(DownloadManagerTest, anEndingDownloadLeavesTheNewerRegistrationOfItsIdAlone) {
    DownloadManager manager;
    const auto first = manager.registerDownload(QStringLiteral("12"));
    const auto second = manager.registerDownload(QStringLiteral("12"));

    // The token tells the two apart; removal by id alone would leave cancel nothing to reach.
    manager.unregister(QStringLiteral("12"), first);
    EXPECT_EQ(manager.registeredIds(), QStringList{QStringLiteral("12")});

    manager.cancel(QStringLiteral("12"));
    EXPECT_TRUE(second->isCancelled());
    EXPECT_FALSE(first->isCancelled()) << "a replaced token is dropped, not cancelled";
    EXPECT_TRUE(manager.registeredIds().isEmpty());
}

}  // namespace
}  // namespace tobrenn
