/*
 * Carries an update from endpoint query to installed package through a chain of callbacks. m_found
 * links check to download, and m_downloaded links download to a separate install, so those
 * commands need that order; the combined command hands the package straight on instead. m_busy is
 * held from claim until a failed fetch or a finished background step clears it. Verifying and
 * installing run on the worker, and their completion handlers change the shared state back on the
 * facility's own thread.
 */
#include "updater_facility.h"

#include "core/log.h"
#include "minisign.h"
#include "package_download.h"
#include "shell/event_hub.h"
#include "update_check.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QTemporaryFile>

namespace tobrenn {
namespace {

const QString kProgressEvent = QStringLiteral("update_download_progress");

void log(const QString &line) {
    qCInfo(logUpdater).noquote() << QStringLiteral("updater: ") + line;
}

// A missing text becomes an explicit null, so the key is still present in the reply.
QJsonValue optionalText(const std::optional<QString> &text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

}  // namespace

UpdaterFacility::UpdaterFacility(Settings settings, EventHub &events)
    : m_settings(std::move(settings)),
      m_events(events),
      m_network(std::make_unique<QNetworkAccessManager>()) {
    // With a single thread, background jobs run one after another in the order they were queued.
    m_worker.setMaxThreadCount(1);
}

// Defined here because the unique_ptr needs the complete QNetworkAccessManager. After the network,
// m_worker is destroyed and waits for its running job, which can still post to m_mainThread;
// destroying that object then drops the undelivered calls.
UpdaterFacility::~UpdaterFacility() = default;

QList<Command> UpdaterFacility::commands() {
    const auto asynchronous = [](const char *name, std::function<void(const Responder &)> run) {
        return Command{
            QLatin1String(name), {}, [run = std::move(run)](const QJsonObject &, const Responder &responder) {
                run(responder);
            }};
    };
    return {
        asynchronous("check", [this](const Responder &responder) { check(responder); }),
        asynchronous("download",
                     [this](const Responder &responder) {
                         download(responder, [this, responder](Package package) {
                             // Replaced only after verification, so a failed download leaves an
                             // earlier package in place.
                             m_downloaded = std::move(package);
                             responder.resolve();
                         });
                     }),
        asynchronous("install",
                     [this](const Responder &responder) {
                         if (!m_downloaded)
                             return reject(responder, UpdateError(QStringLiteral(
                                                          "there is no downloaded update to install: run "
                                                          "`updater|download` first")));
                         // Passes a copy of the pointer: if installing fails, the package stays
                         // for another attempt.
                         install(responder, m_downloaded);
                     }),
        asynchronous("download_and_install",
                     [this](const Responder &responder) {
                         download(responder, [this, responder](Package package) {
                             // This package never enters m_downloaded, so after a failed
                             // installation it has to be fetched again.
                             install(responder, std::move(package));
                         });
                     }),
    };
}

void UpdaterFacility::check(const Responder &responder) {
    checkForUpdate(*m_network, {m_settings.endpoints, m_settings.currentVersion, m_settings.target},
                   [this, responder](const UpdateCheckOutcome &outcome) {
                       for (const QString &skipped : outcome.skipped)
                           log(QStringLiteral("endpoint passed over: %1").arg(skipped));
                       // Returning before the assignment keeps the result of an earlier successful
                       // check.
                       if (!outcome.error.isEmpty())
                           return reject(responder, UpdateError(outcome.error));
                       // An answer without an update also clears an older find, so a later
                       // download is rejected.
                       m_found = outcome.update;
                       if (!m_found)
                           return responder.resolve();
                       responder.resolve(QJsonObject{
                           {QStringLiteral("version"), m_found->version},
                           {QStringLiteral("currentVersion"), m_settings.currentVersion},
                           {QStringLiteral("date"), optionalText(m_found->pubDate)},
                           {QStringLiteral("body"), optionalText(m_found->notes)},
                       });
                   });
}

void UpdaterFacility::download(const Responder &responder, std::function<void(Package)> verified) {
    // Tested before claim, because a return after claiming would leave m_busy set.
    if (!m_found)
        return reject(
            responder,
            UpdateError(QStringLiteral("there is no update to download: `updater|check` found none")));
    if (!claim(responder))
        return;
    downloadPackage(*m_network, m_found->url,
                    {.started =
                         [this](std::optional<qint64> length) {
                             // An unknown length is sent as a contentLength of null, not left out.
                             emitProgress(QStringLiteral("Started"),
                                          QJsonObject{{QStringLiteral("contentLength"),
                                                       length ? QJsonValue(double(*length)) : QJsonValue()}});
                         },
                     .progress =
                         [this](qint64 chunk) {
                             emitProgress(QStringLiteral("Progress"),
                                          QJsonObject{{QStringLiteral("chunkLength"), double(chunk)}});
                         },
                     .done =
                         [this, responder, signature = m_found->signature, verified](Package package,
                                                                                     const QString &error) {
                             // A null package marks a failed fetch. Otherwise m_busy stays set,
                             // and verify releases it.
                             if (!package) {
                                 m_busy = false;
                                 return reject(responder, UpdateError(error));
                             }
                             // Sent before the signature is checked: it means the bytes have
                             // arrived, and only the command's reply tells whether they were
                             // accepted.
                             emitProgress(QStringLiteral("Finished"));
                             verify(responder, package, signature, verified);
                         }});
}

void UpdaterFacility::verify(const Responder &responder, const Package &package, const QString &signature,
                             std::function<void(Package)> verified) {
    // Both lambdas share ownership of the package, since the temporary file is deleted with its
    // last owner.
    inBackground([this, package,
                  signature] { verifyMinisignFile(package->fileName(), signature, m_settings.publicKey); },
                 [this, responder, package, verified](const std::optional<UpdateError> &failure) {
                     // Must be cleared before verified runs, since that may call install, which
                     // claims again. For download_and_install the flag goes true, false, true,
                     // false; left set here, the installation would be rejected as already
                     // running.
                     m_busy = false;
                     if (failure)
                         return reject(responder, *failure);
                     log(QStringLiteral("downloaded and verified the update"));
                     verified(package);
                 });
}

void UpdaterFacility::install(const Responder &responder, Package package) {
    if (!claim(responder))
        return;
#if defined(Q_OS_WIN)
    package->setAutoRemove(false);  // the installer reads it after this process has ended
#endif
    inBackground([this, package] { installPackage(package->fileName(), m_settings.installLocation); },
                 [this, responder, package](const std::optional<UpdateError> &failure) {
                     m_busy = false;
                     if (failure)
                         return reject(responder, *failure);
                     log(QStringLiteral("installed the update"));
                     // Both are forgotten after success, so another download needs a new check
                     // first.
                     m_found.reset();
                     m_downloaded.reset();
                     responder.resolve();
                 });
}

// The flag is a plain bool without a lock, so commands and completion handlers must run on the
// same thread.
bool UpdaterFacility::claim(const Responder &responder) {
    if (m_busy) {
        reject(responder, UpdateError(QStringLiteral("an update is already being downloaded or installed")));
        return false;
    }
    m_busy = true;
    return true;
}

void UpdaterFacility::emitProgress(const QString &event, const QJsonValue &data) {
    QJsonObject payload{{QStringLiteral("event"), event}};
    // Undefined means no data key at all, as in {"event":"Finished"}, while a null value would be
    // kept.
    if (!data.isUndefined())
        payload.insert(QStringLiteral("data"), data);
    m_events.emitEvent(kProgressEvent, payload);
}

void UpdaterFacility::inBackground(std::function<void()> work,
                                   std::function<void(const std::optional<UpdateError> &)> done) {
    m_worker.start([this, work = std::move(work), done = std::move(done)] {
        std::optional<UpdateError> failure;
        // An exception must not leave the pool's thread, so it is carried to done as a value. An
        // UpdateError keeps its detail; another standard exception keeps only its what() text.
        try {
            work();
        } catch (const UpdateError &error) {
            failure = error;
        } catch (const std::exception &error) {
            failure = UpdateError(QString::fromUtf8(error.what()));
        }
        // Queued to the thread m_mainThread lives in, the one that constructed the facility, which
        // must run an event loop for done to be called.
        QMetaObject::invokeMethod(
            &m_mainThread, [done, failure] { done(failure); }, Qt::QueuedConnection);
    });
}

void UpdaterFacility::reject(const Responder &responder, const UpdateError &error) {
    // The detail goes to the log only; the caller receives just the message.
    log(error.detail().isEmpty() ? error.message()
                                 : QStringLiteral("%1 (%2)").arg(error.message(), error.detail()));
    responder.reject(error.message());
}

}  // namespace tobrenn
