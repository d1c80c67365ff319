// The baseline of the start-up and memory figures: the least a web-engine window like ours does.
// One view on a named persistent profile, sized like the program's window, loading one small page
// from a custom scheme registered as the program registers its own, drawn by the window renderer
// the program chooses on the same machine. The page's paragraph carries an element-timing name,
// so the moment it is painted can be read over DevTools afterwards.
#include "lib/window_renderer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QScreen>
#include <QStandardPaths>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <unistd.h>

namespace {

constexpr char kScheme[] = "bare";

constexpr char kPage[] = R"(<!doctype html>
<html lang="en">
  <head><meta charset="utf-8" /><title>Bare window</title></head>
  <body><p elementtiming="bare-ready">A page from a custom scheme.</p></body>
</html>
)";

class PageHandler final : public QWebEngineUrlSchemeHandler {
public:
    void requestStarted(QWebEngineUrlRequestJob *job) override {
        auto *body = new QBuffer(job);
        body->setData(kPage);
        job->reply("text/html", body);
    }
};

}  // namespace

int main(int argc, char **argv) {
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                    QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // As the program does, so that the figures compare windows drawn the same way.
    tobrenn::chooseWindowRenderer();

    const QString storage = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                .filePath(QStringLiteral("bare-window.webview"));
    QWebEngineProfile profile(QStringLiteral("bare"));
    profile.setPersistentStoragePath(storage);
    profile.setCachePath(storage + QStringLiteral("/cache"));
    PageHandler handler;
    profile.installUrlSchemeHandler(kScheme, &handler);

    QWebEngineView view;
    {
        auto *page = new QWebEnginePage(&profile, &view);
        view.setPage(page);
        // Nine tenths of the primary screen, centred, as the program's window.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        view.setGeometry(screen.width() / 20, screen.height() / 20, screen.width() * 9 / 10,
                         screen.height() * 9 / 10);
        view.setUrl(QUrl(QStringLiteral("bare://page/index.html")));
        view.show();
    }
    const int status = QApplication::exec();
    // The page goes before its profile, as in the program.
    view.setPage(nullptr);
    return status;
}
