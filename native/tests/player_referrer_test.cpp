#include "shell/player_referrer.h"
#include "shell/asset_scheme_handler.h"

#include <gtest/gtest.h>

namespace tobrenn {
namespace {

const QUrl kPage = AssetSchemeHandler::origin();
const QUrl kSite(QStringLiteral("https://www.maker.test/en-en/download?from=app#share"));
const QByteArray kSiteOrigin = "https://www.maker.test/";

QByteArray refererFor(const char *request, const QUrl &initiator = kPage, const QUrl &site = kSite) {
    return PlayerReferrer::refererFor(QUrl(QString::fromUtf8(request)), initiator, kPage, site);
}

TEST(PlayerReferrer, givesThePagesRequestsToThePlayerHostsTheSitesOrigin) {
    // Regression: the engine names the page "tobrenn://app/", and no request got a referrer.
    EXPECT_EQ(refererFor("https://www.youtube.com/iframe_api", QUrl(QStringLiteral("tobrenn://app/"))),
              kSiteOrigin);
    for (const char *request : {
             "https://www.youtube.com/iframe_api",
             "https://www.youtube.com/s/player/0123abcd/www-widgetapi.vflset/www-widgetapi.js",
             "https://www.youtube.com/embed/AbCdEfGhI_-?autoplay=0&enablejsapi=1",
             "https://www.youtube-nocookie.com/embed/PL0123456789",
             "https://WWW.YouTube.com/iframe_api",  // host names know no case
             "https://www.youtube.com:443/iframe_api",
         }) {
        SCOPED_TRACE(request);
        EXPECT_EQ(refererFor(request), kSiteOrigin);
    }
}

TEST(PlayerReferrer, leavesEveryOtherRequestAlone) {
    struct Case {
        const char *why;
        const char *request;
        QUrl initiator;
    };
    const Case cases[] = {
        {"the player's own frame asks", "https://www.youtube.com/s/player/x/base.js",
         QUrl(QStringLiteral("https://www.youtube.com"))},
        {"the engine itself asks", "https://www.youtube.com/iframe_api", QUrl()},
        {"another page of the same scheme", "https://www.youtube.com/iframe_api",
         QUrl(QStringLiteral("tobrenn://other/"))},
        {"a page of another scheme on the same host", "https://www.youtube.com/iframe_api",
         QUrl(QStringLiteral("https://app/"))},
        {"not encrypted", "http://www.youtube.com/iframe_api", kPage},
        {"another port is another server", "https://www.youtube.com:8443/iframe_api", kPage},
        {"a host that only starts like the player's", "https://www.youtube.com.evil.test/iframe_api", kPage},
        {"user information before another host", "https://www.youtube.com@evil.test/iframe_api", kPage},
        {"YouTube without www", "https://youtube.com/iframe_api", kPage},
        {"YouTube's pictures", "https://i.ytimg.com/vi/AbCdEfGhI_-/hqdefault.jpg", kPage},
        {"the content API", "http://127.0.0.1:8080/api/auth/messages", kPage},
        {"the page's own files", "tobrenn://app/assets/index.js", kPage},
        {"the media tree", "tobrenn-media://files/Sermons/fr/fr/1.mp3", kPage},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.why);
        EXPECT_EQ(refererFor(entry.request, entry.initiator), QByteArray());
    }
}

TEST(PlayerReferrer, sendsOnlyTheOriginOfAWebSite) {
    struct Case {
        const char *site;
        QByteArray referer;
    };
    const Case cases[] = {
        {"https://www.maker.test", kSiteOrigin},
        {"https://reader:secret@www.maker.test:8443/path/", "https://www.maker.test:8443/"},
        {"http://maker.test/download", "http://maker.test/"},
        // Anything but a web address is sent as nothing at all.
        {"", ""},
        {"mailto:contact@maker.test", ""},
        {"file:///etc/passwd", ""},
        {"tobrenn://app/", ""},
        {"https:///no-host", ""},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.site);
        EXPECT_EQ(
            refererFor("https://www.youtube.com/iframe_api", kPage, QUrl(QString::fromUtf8(entry.site))),
            entry.referer);
    }
}

}  // namespace
}  // namespace tobrenn
