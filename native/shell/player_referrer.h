#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

namespace tobrenn {

// YouTube's embedded player refuses to play for a page that sends no referrer, and the page's own
// origin (tobrenn://app) is never sent as one. The requests the page itself starts towards the
// player's hosts, its script and its frame, carry the origin of the maker's web site instead;
// every other request is left as the engine made it.
class PlayerReferrer final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    // pageOrigin: the initiator whose requests are changed; site: an address of the maker's web
    // site, whose origin is sent.
    PlayerReferrer(QUrl pageOrigin, QUrl site, QObject *parent = nullptr);

    // The Referer for a request to `request` started by `initiator`, or empty to leave the request
    // alone. Empty too when `site` is not a web address.
    static QByteArray refererFor(const QUrl &request, const QUrl &initiator, const QUrl &pageOrigin,
                                 const QUrl &site);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QUrl m_pageOrigin;
    QUrl m_site;
};

}  // namespace tobrenn
