#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>

class QWebEnginePage;
class QWebEngineProfile;

namespace tobrenn {

// Prints HTML documents to PDF files with the web engine, on a page that no one sees: scripts off,
// nothing loaded but the document itself and the data: addresses it holds (so no request leaves the
// program), A4 portrait without margins of its own, backgrounds printed. The engine shapes every
// script (Arabic joined and right to left, Devanagari, CJK) with the system's fonts. One document
// at a time, in the order asked; the web engine starts with the first one.
class PdfPrinter final : public QObject {
    Q_OBJECT

public:
    // Empty once the file is in place; otherwise what went wrong, in a sentence.
    using Finished = std::function<void(const QString &error)>;

    static constexpr char kScheme[] = "tobrenn-print";

    // Must run before the application object exists.
    static void registerScheme();

    explicit PdfPrinter(QObject *parent = nullptr);
    ~PdfPrinter() override;  // documents still waiting are dropped unanswered
    PdfPrinter(const PdfPrinter &) = delete;
    PdfPrinter &operator=(const PdfPrinter &) = delete;

    // Writes the PDF through a temporary file beside targetPath, renamed over it once whole.
    void print(QByteArray html, QString targetPath, Finished finished);

    // The document being printed now, served at its own address.
    struct Document {
        QUrl address;
        QByteArray html;
    };

private:
    struct Job {
        QByteArray html;
        QString target;
        Finished finished;
    };
    class Source;
    class Fence;

    void startEngine();
    void startNext();
    bool isPrinting(quint64 document) const;
    void printLoaded(bool loaded);
    void save(const QByteArray &pdf);
    void finish(const QString &error);

    std::deque<Job> m_queue;  // the first one is printing while m_busy
    bool m_busy = false;
    Document m_document;
    quint64 m_documents = 0;  // numbers each document's address
    std::unique_ptr<Source> m_source;
    std::unique_ptr<Fence> m_fence;
    std::unique_ptr<QWebEngineProfile> m_profile;  // made for the first document
    std::unique_ptr<QWebEnginePage> m_page;
};

}  // namespace tobrenn
