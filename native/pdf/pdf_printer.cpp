#include "pdf_printer.h"

#include "core/durable_file.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace tobrenn {

// Serves the document being printed at its address, and nothing else. An address, not setHtml:
// setHtml makes a data: address of the document and refuses one past 2 MB, which a sermon with
// its image passes.
class PdfPrinter::Source final : public QWebEngineUrlSchemeHandler {
public:
    explicit Source(const Document &document) : m_document(document) {}

    void requestStarted(QWebEngineUrlRequestJob *job) override {
        if (job->requestMethod() != "GET" || job->requestUrl() != m_document.address)
            return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        auto *body = new QBuffer(job);
        body->setData(m_document.html);
        job->reply(QByteArrayLiteral("text/html; charset=utf-8"), body);
    }

private:
    const Document &m_document;
};

// Refuses every request but the document's own and data: addresses: an image, a style sheet, a
// font or a frame from elsewhere would reach the network, or a file of the reader.
class PdfPrinter::Fence final : public QWebEngineUrlRequestInterceptor {
public:
    explicit Fence(const Document &document) : m_document(document) {}

    void interceptRequest(QWebEngineUrlRequestInfo &info) override {
        const QUrl url = info.requestUrl();
        info.block(url.scheme() != u"data" && url != m_document.address);
    }

private:
    const Document &m_document;
};

namespace {

// Stays on the document: a refresh or a link would otherwise navigate away before printing.
class PrintPage final : public QWebEnginePage {
public:
    PrintPage(QWebEngineProfile *profile, const PdfPrinter::Document &document)
        : QWebEnginePage(profile), m_document(document) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override {
        return url == m_document.address;
    }

private:
    const PdfPrinter::Document &m_document;
};

}  // namespace

void PdfPrinter::registerScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(scheme);
}

PdfPrinter::PdfPrinter(QObject *parent) : QObject(parent) {}

// The page goes before its profile, and the profile before the handlers it points to.
PdfPrinter::~PdfPrinter() = default;

void PdfPrinter::print(QByteArray html, QString targetPath, Finished finished) {
    m_queue.push_back({std::move(html), std::move(targetPath), std::move(finished)});
    if (!m_busy)
        startNext();
}

void PdfPrinter::startEngine() {
    m_source = std::make_unique<Source>(m_document);
    m_fence = std::make_unique<Fence>(m_document);
    m_profile = std::make_unique<QWebEngineProfile>();  // off the record: nothing kept on disk
    m_profile->installUrlSchemeHandler(kScheme, m_source.get());
    m_profile->setUrlRequestInterceptor(m_fence.get());
    QWebEngineSettings *settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    m_page = std::make_unique<PrintPage>(m_profile.get(), m_document);
    connect(m_page.get(), &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (m_busy)
            finish(QStringLiteral("the web engine stopped while making the PDF"));
    });
}

void PdfPrinter::startNext() {
    if (m_busy || m_queue.empty())
        return;
    if (!m_page)
        startEngine();
    m_busy = true;
    const quint64 document = ++m_documents;
    m_document = {QUrl(QStringLiteral("%1://document/%2.html").arg(QLatin1String(kScheme)).arg(document)),
                  m_queue.front().html};
    connect(
        m_page.get(), &QWebEnginePage::loadFinished, this,
        [this, document](bool loaded) {
            if (isPrinting(document))
                printLoaded(loaded);
        },
        Qt::SingleShotConnection);
    m_page->load(m_document.address);
}

bool PdfPrinter::isPrinting(quint64 document) const {
    return m_busy && document == m_documents;
}

void PdfPrinter::printLoaded(bool loaded) {
    if (!loaded)
        return finish(QStringLiteral("the web engine could not lay out the document"));
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    m_page->printToPdf(
        [this, document = m_documents](const QByteArray &pdf) {
            if (isPrinting(document))
                save(pdf);
        },
        a4);
}

void PdfPrinter::save(const QByteArray &pdf) {
    if (pdf.isEmpty())
        return finish(QStringLiteral("the web engine could not print the document"));
    const QString &target = m_queue.front().target;
    if (const QString error = writeFileDurably(target, pdf); !error.isEmpty())
        return finish(QStringLiteral("could not write %1: %2").arg(target, error));
    finish({});
}

void PdfPrinter::finish(const QString &error) {
    const Job job = std::move(m_queue.front());
    m_queue.pop_front();
    m_busy = false;
    m_document.html.clear();
    job.finished(error);
    // Out of the engine's callback before the page loads the next document.
    QMetaObject::invokeMethod(this, &PdfPrinter::startNext, Qt::QueuedConnection);
}

}  // namespace tobrenn
