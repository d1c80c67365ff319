#pragma once

#include <QWebEnginePage>

namespace tobrenn {

class SystemOpener;

// The page of the main window. It never leaves the application's origin: links meant for a new
// window, and links to the outside, go to the system's handler when they are web, mail or
// telephone addresses, and nowhere otherwise.
class AppPage final : public QWebEnginePage {
    Q_OBJECT

public:
    AppPage(QWebEngineProfile *profile, const SystemOpener &opener, QObject *parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    void openOutside(const QUrl &url) const;

    const SystemOpener &m_opener;
};

}  // namespace tobrenn
