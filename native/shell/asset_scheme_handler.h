#pragma once

#include "embedded_assets.h"

#include <QWebEngineUrlSchemeHandler>

namespace tobrenn {

// Serves the embedded page from the application's own origin.
class AssetSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    static constexpr char kScheme[] = "tobrenn";
    static constexpr char kHost[] = "app";

    explicit AssetSchemeHandler(std::span<const EmbeddedAsset> assets, QObject *parent = nullptr);

    // "tobrenn://app": the page's origin.
    static QUrl origin();
    // Must run before the application object exists.
    static void registerScheme();

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    std::span<const EmbeddedAsset> m_assets;
};

}  // namespace tobrenn
