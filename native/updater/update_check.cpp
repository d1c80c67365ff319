/*
 * Walks the endpoint list until one answer settles the check, then calls `done`. `askNextEndpoint`
 * sends a request, `take` gathers the body as it arrives and `read` judges the finished reply,
 * going back to `askNextEndpoint` when that endpoint failed. One outcome serves the whole walk, so
 * notes on skipped endpoints reach the caller even when a later one succeeds. The run stays alive
 * through the connections of its replies.
 */
#include "update_check.h"

#include "download/http_transfer.h"
#include "endpoint_address.h"
#include "update_error.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace tobrenn {
namespace {

constexpr qint64 kReadChunk = 64 * 1024;

class CheckRun final : public std::enable_shared_from_this<CheckRun> {
public:
    CheckRun(QNetworkAccessManager &network, UpdateCheckRequest request,
             std::function<void(const UpdateCheckOutcome &)> done)
        : m_network(network), m_request(std::move(request)), m_done(std::move(done)) {}

    void askNextEndpoint() {
        // With no endpoints, or none that has a valid address, this is reached at once and `done`
        // runs before checkForUpdate returns.
        if (m_next == m_request.endpoints.size()) {
            m_outcome.error = QStringLiteral("Could not fetch a valid release JSON from the remote");
            return m_done(m_outcome);
        }
        // The index moves on before the address is judged, so each way back into this method meets
        // the next endpoint.
        const QString endpoint = m_request.endpoints[m_next++];
        const QUrl address = endpointAddress(endpoint, m_request.currentVersion, m_request.target);
        if (!address.isValid()) {
            m_outcome.skipped << QStringLiteral("%1: not a valid address").arg(endpoint);
            return askNextEndpoint();
        }
        QNetworkRequest request(address);
        request.setRawHeader("Accept", "application/json");
        failWhenStalled(request, kStallLimit);
        QNetworkReply *reply = m_network.get(request);
        // Without a bound here the network thread takes in as fast as the server sends, whatever
        // this run has decided about the body.
        reply->setReadBufferSize(kReadChunk);
        // Body and flag belong to one endpoint; left over, they would spoil the next answer.
        m_body.clear();
        m_tooLarge = false;
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [self = shared_from_this(), reply] { self->take(*reply); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [self = shared_from_this(), reply] {
            // The deletion waits for the event loop, so `read` can still use the reply.
            reply->deleteLater();
            self->read(*reply);
        });
    }

private:
    // The body is gathered here, never past the manifest's bound: a server once sent 600 MB.
    void take(QNetworkReply &reply) {
        if (m_tooLarge)
            return;
        m_body += reply.readAll();
        // The announced length stops an oversized answer at its first piece, before the body has
        // grown. Exactly 1048576 bytes still pass, one more does not.
        if (m_body.size() > kMaxManifestBytes || announcedLength(reply).value_or(0) > kMaxManifestBytes) {
            // Set before the abort, which finishes the reply and so comes back through `read` to
            // `take`; the flag makes that call return at once.
            m_tooLarge = true;
            m_body.clear();
            // A reply that has finished already is not aborted: that ends it a second time.
            if (!reply.isFinished())
                reply.abort();
        }
    }

    void read(QNetworkReply &reply) {
        // Picks up what is still unread when the reply finishes, so it has to come before the body
        // is judged.
        take(reply);
        const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 204)
            return m_done(m_outcome);
        // Tested before the error below, because an aborted reply carries an error and would be
        // skipped like a failed endpoint. An oversized error page does fall through and is skipped
        // by its status.
        if (m_tooLarge && status >= 200 && status <= 299) {
            m_outcome.error =
                QStringLiteral("the updater response is larger than %1 bytes").arg(kMaxManifestBytes);
            return m_done(m_outcome);
        }
        if (status < 200 || status > 299 || reply.error() != QNetworkReply::NoError) {
            m_outcome.skipped << QStringLiteral("%1: %2").arg(
                reply.url().toString(QUrl::RemoveQuery), status ? QStringLiteral("status %1").arg(status)
                                                         : endedByStall(reply) ? stallMessage(kStallLimit)
                                                                               : reply.errorString());
            return askNextEndpoint();
        }
        // A manifest that does not parse ends the check; the remaining endpoints are not asked. A
        // bad running version is thrown inside this block too and is reported the same way.
        try {
            UpdateManifest manifest = UpdateManifest::parse(m_body, m_request.target.platformKey());
            // An equal or older version leaves `update` empty without an error, the same outcome
            // as a 204.
            if (manifest.semanticVersion > runningVersion())
                m_outcome.update = std::move(manifest);
        } catch (const UpdateError &error) {
            m_outcome.error = error.message();
        }
        m_done(m_outcome);
    }

    SemanticVersion runningVersion() const {
        QString reason;
        const std::optional<SemanticVersion> version =
            SemanticVersion::parse(m_request.currentVersion, &reason);
        if (!version)
            throw UpdateError(QStringLiteral("invalid running version: %1").arg(reason));
        return *version;
    }

    QNetworkAccessManager &m_network;
    const UpdateCheckRequest m_request;
    const std::function<void(const UpdateCheckOutcome &)> m_done;
    qsizetype m_next = 0;
    UpdateCheckOutcome m_outcome;
    QByteArray m_body;  // of the endpoint being asked
    bool m_tooLarge = false;
};

}  // namespace

void checkForUpdate(QNetworkAccessManager &network, const UpdateCheckRequest &request,
                    std::function<void(const UpdateCheckOutcome &)> done) {
    std::make_shared<CheckRun>(network, request, std::move(done))->askNextEndpoint();
}

}  // namespace tobrenn
