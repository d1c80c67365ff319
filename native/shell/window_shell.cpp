/*
 * Assembles the web view from a profile, its handlers and scripts, a web channel and a page, then
 * loads an embedded page on request. The constructor fills the profile before the page is made on
 * it, and nothing is loaded until show(). The profile refers to handlers that this class owns, so
 * the destructor takes the parts down in a set order.
 */
#include "window_shell.h"

#include "app_page.h"
#include "asset_scheme_handler.h"
#include "media_scheme_handler.h"
#include "page_bridge.h"
#include "player_referrer.h"

#include <QFile>
#include <QJsonDocument>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace tobrenn {
namespace {

QString readResource(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing resource " + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

QWebEngineScript bootstrapScript(const QJsonObject &settings) {
    QString bootstrap = readResource(QStringLiteral(":/shell/page_bootstrap.js"));
    // The settings go into the script as compact JSON, which JavaScript reads as an object
    // literal.
    bootstrap.replace(QStringLiteral("__SETTINGS__"),
                      QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)));
    QWebEngineScript script;
    script.setName(QStringLiteral("host-bridge"));
    // At document creation the script runs before the page's own scripts, so they find the bridge
    // in place.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // The same world as the page's scripts and as the web channel set on the page; in another
    // world they could not see each other's objects.
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    // The channel library comes first so that the bootstrap can use it. The line break keeps a
    // last line ending in a "//" comment from swallowing the bootstrap's first line.
    script.setSourceCode(readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + u'\n' + bootstrap);
    return script;
}

}  // namespace

WindowShell::WindowShell(const Options &options, std::span<const EmbeddedAsset> assets,
                         const BaseDirectories &directories, const Bridge &bridge, EventHub &events,
                         const SystemOpener &opener)
    : m_profile(std::make_unique<QWebEngineProfile>(QStringLiteral("tobrenn"))),
      m_assets(std::make_unique<AssetSchemeHandler>(assets)),
      m_media(std::make_unique<MediaSchemeHandler>(directories, AssetSchemeHandler::origin())),
      m_playerReferrer(std::make_unique<PlayerReferrer>(AssetSchemeHandler::origin(), options.makerWebsite)),
      m_channel(std::make_unique<QWebChannel>()),
      m_pageBridge(std::make_unique<PageBridge>(bridge, events, options.windowLabel)) {
    m_profile->setPersistentStoragePath(options.storagePath);
    m_profile->setCachePath(options.storagePath + QStringLiteral("/cache"));
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    // The profile does not take ownership of the handlers or the interceptor; the members keep
    // them alive.
    m_profile->installUrlSchemeHandler(AssetSchemeHandler::kScheme, m_assets.get());
    m_profile->installUrlSchemeHandler(MediaSchemeHandler::kScheme, m_media.get());
    m_profile->setUrlRequestInterceptor(m_playerReferrer.get());
    m_profile->scripts()->insert(bootstrapScript(options.pageSettings));

    m_channel->registerObject(QStringLiteral("host"), m_pageBridge.get());
    m_page = std::make_unique<AppPage>(m_profile.get(), opener);
    m_page->setWebChannel(m_channel.get(), QWebEngineScript::MainWorld);
    m_page->settings()->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);

    m_view = std::make_unique<QWebEngineView>();
    m_view->setPage(m_page.get());
    m_view->setWindowTitle(options.title);
    m_view->resize(options.width, options.height);
}

WindowShell::~WindowShell() {
    // View, page, profile: the view shows the page, and Qt wants a page deleted before its
    // profile. Left to member order, the profile would go last, after the handlers installed on
    // it.
    m_view.reset();
    m_page.reset();
    m_profile.reset();
}

QWidget *WindowShell::window() const {
    // Still owned by this object; the caller must not delete it.
    return m_view.get();
}

void WindowShell::show(const QString &page) {
    m_view->setUrl(QUrl(QStringLiteral("%1://%2/%3")
                            .arg(QLatin1String(AssetSchemeHandler::kScheme),
                                 QLatin1String(AssetSchemeHandler::kHost), page)));
    m_view->show();
}

}  // namespace tobrenn
