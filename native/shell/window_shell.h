#pragma once

#include "embedded_assets.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <memory>

class QWebEngineProfile;
class QWebEngineView;
class QWebChannel;
class QWidget;

namespace tobrenn {

class AppPage;
class AssetSchemeHandler;
class Bridge;
struct BaseDirectories;
class EventHub;
class MediaSchemeHandler;
class PageBridge;
class PlayerReferrer;
class SystemOpener;

// The main window: a web view on the embedded page, a persistent profile that keeps local
// storage across starts, the media address that serves the media tree of the Downloads folder, the
// referrer of the video player's requests, and the web channel to the bridge.
class WindowShell final {
public:
    struct Options {
        QString title;
        QString windowLabel;
        QString storagePath;  // the profile's folder; outside the content folder
        QJsonObject pageSettings;
        QUrl makerWebsite;  // its origin is the referrer of the video player's requests
        int width = 0;
        int height = 0;
    };

    WindowShell(const Options &options, std::span<const EmbeddedAsset> assets,
                const BaseDirectories &directories, const Bridge &bridge, EventHub &events,
                const SystemOpener &opener);
    ~WindowShell();  // the page goes before the profile, so local storage is written out
    WindowShell(const WindowShell &) = delete;
    WindowShell &operator=(const WindowShell &) = delete;

    QWidget *window() const;
    void show(const QString &page);

private:
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<AssetSchemeHandler> m_assets;
    std::unique_ptr<MediaSchemeHandler> m_media;
    std::unique_ptr<PlayerReferrer> m_playerReferrer;
    std::unique_ptr<QWebChannel> m_channel;
    std::unique_ptr<PageBridge> m_pageBridge;
    std::unique_ptr<AppPage> m_page;
    std::unique_ptr<QWebEngineView> m_view;
};

}  // namespace tobrenn
