/*
 * Turns a page's request into a print job and its answer. The target is checked before anything is
 * queued, so a bad path is rejected at once; a good one goes to the printer with a callback that
 * settles the request when the job ends.
 */
#include "render_pdf_command.h"

#include "pdf_printer.h"

#include <QFileInfo>

namespace tobrenn {
namespace {

// The file the PDF goes to, as the scope resolves it: what is checked is what is written.
QString pdfTarget(const PathScope &media, const QString &fileFullPath) {
    const QString target = media.resolve(fileFullPath);
    const QFileInfo info(target);
    // The base name is tested too because ".pdf" alone has the suffix "pdf" but nothing before it;
    // "a.b.pdf" passes, with "a.b" as its base name.
    if (info.suffix().compare(u"pdf", Qt::CaseInsensitive) != 0 || info.completeBaseName().isEmpty())
        throw CommandError(QStringLiteral("fileFullPath must name a .pdf file: `%1`").arg(fileFullPath));
    if (info.isDir())
        throw CommandError(QStringLiteral("fileFullPath names a folder: `%1`").arg(fileFullPath));
    if (!info.dir().exists())
        throw CommandError(QStringLiteral("the folder of `%1` does not exist").arg(fileFullPath));
    return target;
}

}  // namespace

// The command holds the printer by reference, so the printer must outlive it, while the scope is
// moved in and owned.
Command renderPdfCommand(PdfPrinter &printer, PathScope media) {
    return {
        QStringLiteral("render_pdf"),
        {{QStringLiteral("html"), ArgType::String}, {QStringLiteral("fileFullPath"), ArgType::String}},
        [&printer, media = std::move(media)](const QJsonObject &args, const Responder &responder) {
            QString target;
            try {
                target = pdfTarget(media, args[QLatin1String("fileFullPath")].toString());
            } catch (const CommandError &error) {
                return responder.reject(error.message());
            }
            // The call may return before the PDF exists, so the callback keeps its own copy of the
            // responder.
            printer.print(args[QLatin1String("html")].toString().toUtf8(), target,
                          [responder](const QString &error) {
                              if (error.isEmpty())
                                  responder.resolve();
                              else
                                  responder.reject(QStringLiteral("the PDF was not made: %1").arg(error));
                          });
        },
    };
}

}  // namespace tobrenn
