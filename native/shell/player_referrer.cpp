#include "player_referrer.h"

#include <QWebEngineUrlRequestInfo>

namespace tobrenn {
namespace {

bool isPlayerHost(const QUrl &url) {
    // QUrl gives the host in lower case; user information or another port make another server.
    const QString host = url.host();
    return url.scheme() == u"https" && url.port(443) == 443 &&
           (host == u"www.youtube.com" || host == u"www.youtube-nocookie.com");
}

// The engine gives a request's initiator as an address, "tobrenn://app/" (with a path) here, where
// the page's origin is written "tobrenn://app": only the origin's parts count.
bool isSameOrigin(const QUrl &initiator, const QUrl &origin) {
    return !initiator.scheme().isEmpty() && initiator.scheme() == origin.scheme() &&
           initiator.host() == origin.host() && initiator.port() == origin.port();
}

// "https://www.example.org/": what a browser sends for a page of that site under the default
// policy, which never gives away a path.
QByteArray originOf(const QUrl &site) {
    if ((site.scheme() != u"https" && site.scheme() != u"http") || site.host().isEmpty())
        return {};
    return site.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
               .toEncoded() +
           '/';
}

}  // namespace

PlayerReferrer::PlayerReferrer(QUrl pageOrigin, QUrl site, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_pageOrigin(std::move(pageOrigin)), m_site(std::move(site)) {}

QByteArray PlayerReferrer::refererFor(const QUrl &request, const QUrl &initiator, const QUrl &pageOrigin,
                                      const QUrl &site) {
    if (!isSameOrigin(initiator, pageOrigin) || !isPlayerHost(request))
        return {};
    return originOf(site);
}

void PlayerReferrer::interceptRequest(QWebEngineUrlRequestInfo &info) {
    const QByteArray referer = refererFor(info.requestUrl(), info.initiator(), m_pageOrigin, m_site);
    if (!referer.isEmpty())
        info.setHttpHeader(QByteArrayLiteral("Referer"), referer);
}

}  // namespace tobrenn
