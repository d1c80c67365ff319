#pragma once

#include "package_installer.h"
#include "shell/facility.h"
#include "update_error.h"
#include "update_manifest.h"
#include "update_target.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QTemporaryFile;

namespace tobrenn {

class EventHub;

// Self-update: `check` asks the endpoints, `download` fetches and verifies the update that check
// found, `install` installs what download kept, `download_and_install` does both. Every command
// answers later; the network runs on the main thread's loop, verifying and unpacking on a worker.
// Download progress reaches the page as "update_download_progress" events.
class UpdaterFacility final : public Facility {
public:
    struct Settings {
        QStringList endpoints;  // tried in order, with {{target}}, {{arch}}, {{current_version}}
        QString currentVersion;
        QString publicKey;  // base64 of the minisign .pub file
        UpdateTarget target;
        InstallLocation installLocation;
    };

    UpdaterFacility(Settings settings, EventHub &events);
    ~UpdaterFacility() override;
    UpdaterFacility(const UpdaterFacility &) = delete;
    UpdaterFacility &operator=(const UpdaterFacility &) = delete;

    QString name() const override { return QStringLiteral("updater"); }
    QList<Command> commands() override;

private:
    using Package = std::shared_ptr<QTemporaryFile>;

    void check(const Responder &responder);
    // Downloads and verifies the update of the last check, then hands the package on.
    void download(const Responder &responder, std::function<void(Package)> verified);
    // Nothing is installed, or even kept, before the signature holds.
    void verify(const Responder &responder, const Package &package, const QString &signature,
                std::function<void(Package)> verified);
    void install(const Responder &responder, Package package);

    // One download or installation at a time; false (and the call rejected) while one runs.
    bool claim(const Responder &responder);
    void emitProgress(const QString &event, const QJsonValue &data = QJsonValue::Undefined);
    // Runs `work` on the worker; `done` gets its error, if any, back on the main thread.
    void inBackground(std::function<void()> work,
                      std::function<void(const std::optional<UpdateError> &)> done);
    void reject(const Responder &responder, const UpdateError &error);

    const Settings m_settings;
    EventHub &m_events;
    std::optional<UpdateManifest> m_found;  // by the last successful check
    Package m_downloaded;                   // verified, waiting for `install`
    bool m_busy = false;                    // a download or an installation is running
    QObject m_mainThread;                   // where background results are delivered
    QThreadPool m_worker;
    // Last, so that it goes first: no reply outlives the state its handlers touch.
    std::unique_ptr<QNetworkAccessManager> m_network;
};

}  // namespace tobrenn
