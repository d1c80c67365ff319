#pragma once

#include "support/command_call.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

#include <functional>
#include <memory>

namespace tobrenn::test {

// Answers every request of its scheme with the same HTML page, whatever the address, so a test
// can put a page on the origin it needs.
class PageSource final : public QWebEngineUrlSchemeHandler {
public:
    explicit PageSource(QByteArray html) : m_html(std::move(html)) {}

    void requestStarted(QWebEngineUrlRequestJob *job) override {
        auto *body = new QBuffer(job);
        body->setData(m_html);
        job->reply("text/html", body);
    }

private:
    QByteArray m_html;
};

// A web engine page no one sees, on a profile of its own that keeps nothing, driven from the
// test's event loop. Scripts run; media plays without a click.
class WebPage final {
public:
    WebPage() { m_page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false); }
    ~WebPage() {
        m_page.reset();  // before its profile
        m_profile.reset();
    }
    WebPage(const WebPage &) = delete;
    WebPage &operator=(const WebPage &) = delete;

    QWebEngineProfile &profile() { return *m_profile; }

    bool load(const QUrl &url) {
        std::optional<bool> loaded;
        const auto connection = QObject::connect(m_page.get(), &QWebEnginePage::loadFinished,
                                                 [&loaded](bool ok) { loaded = ok; });
        m_page->load(url);
        waitUntil([&] { return loaded.has_value(); });
        QObject::disconnect(connection);
        return loaded.value_or(false);
    }

    // What a script evaluates to (null for a value that cannot be carried over).
    QVariant evaluate(const QString &script) {
        std::optional<QVariant> answer;
        m_page->runJavaScript(script, [&answer](const QVariant &result) { answer = result; });
        waitUntil([&] { return answer.has_value(); });
        return answer.value_or(QVariant());
    }

    // The value of `expression` once it is no longer undefined, looked at every 20 ms for up to a
    // minute: it can wait for what a promise of the page writes to a global.
    QVariant valueOf(const QString &expression) {
        const QString script =
            QStringLiteral("(function () { const v = (%1); return v === undefined ? '__pending__' : v; })()")
                .arg(expression);
        const QDeadlineTimer deadline(std::chrono::minutes(1));
        for (;;) {
            const QVariant value = evaluate(script);
            if (value != QVariant(QStringLiteral("__pending__")) || deadline.hasExpired())
                return value;
            QEventLoop pause;
            QTimer::singleShot(20, &pause, &QEventLoop::quit);
            pause.exec();
        }
    }

private:
    std::unique_ptr<QWebEngineProfile> m_profile = std::make_unique<QWebEngineProfile>();
    std::unique_ptr<QWebEnginePage> m_page = std::make_unique<QWebEnginePage>(m_profile.get());
};

}  // namespace tobrenn::test
