// Downloads one address into one file through download_audio, with a counting listener on the
// progress events, and prints key=value lines: the outcome, wall time, bytes, events delivered and
// the peak memory added over the memory in use before the download.
#include "download/download_commands.h"
#include "download/download_manager.h"
#include "shell/base_directories.h"
#include "shell/event_hub.h"
#include "shell/path_scope.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

namespace {

using namespace tobrenn;

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in KiB.
qint64 statusKiB(const char *field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Counts the events and checks that they come in order: each Downloading record further on than
// the one before, then one Completed.
struct EventTally {
    qint64 downloading = 0;
    qint64 completed = 0;
    qint64 other = 0;
    double lastDownloadedMb = -1;
    bool inOrder = true;

    void add(const QJsonObject &event) {
        const QJsonValue status = event[QStringLiteral("status")];
        if (status == QStringLiteral("Downloading")) {
            const double downloadedMb = event[QStringLiteral("downloaded_mb")].toDouble();
            inOrder = inOrder && completed == 0 && downloadedMb > lastDownloadedMb;
            lastDownloadedMb = downloadedMb;
            ++downloading;
        } else if (status == QStringLiteral("Completed")) {
            ++completed;
        } else {
            ++other;
        }
    }
};

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: download_bench <url> <target file>\n");
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);

    EventHub events;
    events.listen(QStringLiteral("download_progress"));
    EventTally tally;
    QObject::connect(&events, &EventHub::delivered,
                     [&tally](const QString &, const QJsonValue &payload) { tally.add(payload.toObject()); });
    DownloadManager manager;
    // The benchmark writes wherever it is told: its scope is the target's own folder.
    BaseDirectories directories;
    directories.download = QFileInfo(target).absolutePath();
    const PathScope scope({"$DOWNLOAD/**"}, directories);
    const QList<Command> commands =
        downloadCommands(manager, events, {.downloads = scope, .databases = scope});
    const Command &downloadAudio =
        *std::ranges::find(commands, QStringLiteral("download_audio"), &Command::name);

    bool ok = false;
    QString error;
    const qint64 rssBeforeKiB = statusKiB("VmRSS");
    QElapsedTimer clock;
    clock.start();
    downloadAudio.handler({{"id", "bench"}, {"url", url}, {"fileFullPath", target}},
                          Responder([&](bool succeeded, const QByteArray &json) {
                              ok = succeeded;
                              // A rejection's reason is one JSON string.
                              error = succeeded ? QString() : QString::fromUtf8(json);
                              QCoreApplication::quit();
                          }));
    QCoreApplication::exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const qint64 peakKiB = statusKiB("VmHWM");

    std::printf("ok=%d\nerror=%s\nseconds=%.3f\nbytes=%lld\n", ok ? 1 : 0, qPrintable(error), seconds,
                static_cast<long long>(QFileInfo(target).size()));
    std::printf("downloading_events=%lld\ncompleted_events=%lld\nother_events=%lld\nevents_in_order=%d\n",
                static_cast<long long>(tally.downloading), static_cast<long long>(tally.completed),
                static_cast<long long>(tally.other), tally.inOrder ? 1 : 0);
    std::printf("last_downloaded_mb=%.6f\nrss_before_kib=%lld\npeak_kib=%lld\nextra_peak_kib=%lld\n",
                tally.lastDownloadedMb, static_cast<long long>(rssBeforeKiB), static_cast<long long>(peakKiB),
                static_cast<long long>(peakKiB - rssBeforeKiB));
    return ok ? 0 : 1;
}
