/*
 * Keeps the main window on the application's own pages and turns outside links into requests to
 * the system. A clicked link reaches acceptNavigationRequest, while a link that wants a new window
 * goes through createWindow and a LinkCatcher. Both paths end in openOutside, which filters the
 * address before the opener sees it.
 */
#include "app_page.h"

#include "asset_scheme_handler.h"
#include "core/log.h"
#include "facilities/shell_facility.h"
#include "system_opener.h"

namespace tobrenn {
namespace {

// Stands in for the new window a "_blank" link asks for: takes its first address, then goes.
class LinkCatcher final : public QWebEnginePage {
public:
    LinkCatcher(QWebEngineProfile *profile, std::function<void(const QUrl &)> open, QObject *parent)
        : QWebEnginePage(profile, parent), m_open(std::move(open)) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override {
        m_open(url);
        // Deferred because the web engine is still inside this call on the object. Returning false
        // then drops the load, so nothing is ever fetched here.
        deleteLater();
        return false;
    }

private:
    std::function<void(const QUrl &)> m_open;
};

}  // namespace

AppPage::AppPage(QWebEngineProfile *profile, const SystemOpener &opener, QObject *parent)
    : QWebEnginePage(profile, parent), m_opener(opener) {}

bool AppPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
    if (!isMainFrame || url.scheme() == QLatin1String(AssetSchemeHandler::kScheme) ||
        url.scheme() == u"about" || url.scheme() == u"devtools")
        return true;
    // Other types, such as a redirect or a form submission, are dropped without opening anything.
    if (type == NavigationTypeLinkClicked)
        openOutside(url);
    return false;
}

// The catcher is a child of this page, so the captured `this` outlives it even if no address ever
// arrives.
QWebEnginePage *AppPage::createWindow(WebWindowType) {
    return new LinkCatcher(
        profile(), [this](const QUrl &url) { openOutside(url); }, this);
}

void AppPage::openOutside(const QUrl &url) const {
    const QString address = url.toString(QUrl::FullyEncoded);
    if (!ShellFacility::isExternalAddress(address))
        return;
    try {
        m_opener.open(address);
    } catch (const std::exception &error) {
        qCWarning(logShell).noquote()
            << QStringLiteral("Could not open %1: %2").arg(address, QString::fromUtf8(error.what()));
    }
}

}  // namespace tobrenn
