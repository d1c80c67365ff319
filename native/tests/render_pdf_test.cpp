/*
 * Prints HTML through the render command into a temporary home, then reads the PDF files back with
 * the poppler command line tools, which must be installed. The fixture lays out the media tree,
 * builds a path scope over it and ties one printer to one command. Most tests call render(), which
 * waits for the answer. Two call the command's handler directly, because they need several calls
 * pending at once or must change the disk while a document is being printed.
 */
#include "config/permissions.h"
#include "pdf/pdf_printer.h"
#include "pdf/render_pdf_command.h"
#include "shell/base_directories.h"
#include "support/command_call.h"
#include "support/test_files.h"
#include "support/updater_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace tobrenn {
namespace {

// What a poppler tool (poppler-utils) prints about a PDF file.
QString popplerSays(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    // A tool that cannot be started also makes waitForFinished return false, so a missing poppler
    // is reported here. The failure is not fatal, as the function has a value to return, and the
    // caller goes on with whatever was printed.
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.errorString().toStdString()
                      << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString textOf(const QString &pdf) {
    // The dash sends the text to standard output instead of a file beside the PDF.
    return popplerSays(QStringLiteral("pdftotext"),
                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, "-"});
}

// A document as the page builds one: its own style, A4 without margins, the sermon's padding on
// the body, Helvetica first and the Noto fonts for the other scripts.
QString document(const QString &body, const QString &head = {}) {
    // Head and body are filled in by one arg() call, so a %1 or %2 inside the given HTML is not
    // taken for a placeholder.
    return QStringLiteral(R"(<!doctype html><html><head><meta charset="utf-8"><style>
@page { size: A4; margin: 0 }
body { padding: 20pt; margin: 0; font-size: 10pt; font-family: Helvetica, "Liberation Sans", Arial, "Noto Sans",
  "Noto Sans Arabic", "Noto Naskh Arabic", "Noto Sans Devanagari", "Noto Sans CJK SC", sans-serif; }
.chip { background: #bfdbfe; padding: 1pt 2pt; border-radius: 2pt; }
</style>%1</head><body>%2</body></html>)")
        .arg(head, body);
}

// The media tree of a home, with the folder of French sermon documents made.
class RenderPdfTest : public ::testing::Test {
protected:
    // The folder must exist beforehand, because the command refuses to write into one that does
    // not.
    RenderPdfTest() { QDir().mkpath(folder); }

    static BaseDirectories foldersOf(const QTemporaryDir &home) {
        // The temporary path may run through a symbolic link. Resolving it first keeps the scope,
        // the targets and the expected messages on one spelling.
        const QString root = QFileInfo(home.path()).canonicalFilePath();
        return BaseDirectories::fromUserFolders(
            {.home = root, .dataHome = root + "/.local/share", .download = root + "/Downloads", .music = {}},
            "com.prophettobrenn.org", {});
    }

    test::CallResult render(const QString &html, const QString &target) {
        return test::call(command, {{"html", html}, {"fileFullPath", target}});
    }

    // The order of these members counts: each path is built from the one above it, and command
    // uses printer, which must therefore be made before it and destroyed after it.
    QTemporaryDir home;
    const BaseDirectories directories = foldersOf(home);
    const QString media = directories.download + "/Alvectobrenn";
    const QString folder = media + "/Sermons/fr/fr/pdf";
    PdfPrinter printer;
    const Command command = renderPdfCommand(printer, PathScope(config::mediaScope(), directories));
};

TEST_F(RenderPdfTest, printsEveryScriptOnAnA4PageWithItsFontsEmbedded) {
    // The accented name puts a file name beyond ASCII through the command and through the poppler
    // tools.
    const QString target = folder + "/Prédication-fr-fr.pdf";
    // The two right-to-left lines are not the same script twice: the first begins with the Arabic
    // kaf, the second with the Persian keheh, a separate code point that a font may lack.
    const test::CallResult result = render(
        document(QStringLiteral("<h1>Prédication (Tb. 12) : La grâce</h1>"
                                "<p><b>1.</b> Grace and peace <span class=\"chip\">Jean 3:16</span></p>"
                                "<p dir=\"rtl\">كتب محمد</p>"
                                "<p dir=\"rtl\">کتاب خوب</p>"
                                "<p>भारत देश</p>"
                                "<p>你好世界</p>")),
        target);
    ASSERT_TRUE(result.ok) << result.error().toStdString();
    // Success carries no value; the file is the result.
    EXPECT_TRUE(result.value.isNull());

    // Text comes back only if the PDF maps its glyphs to characters, so this checks more than what
    // the page looks like.
    const QString text = textOf(target);
    for (const char *expected : {"Prédication (Tb. 12) : La grâce", "Grace and peace", "Jean 3:16",
                                 "كتب محمد", "کتاب خوب", "भारत देश", "你好世界"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " is not in:\n"
                                                                << text.toStdString();

    const QString info = popplerSays(QStringLiteral("pdfinfo"), {target});
    EXPECT_TRUE(info.contains(QLatin1String("(A4)"))) << info.toStdString();
    // Helvetica is Liberation Sans here. The CJK glyphs come as Type 3 fonts without a name (the
    // engine's PDF writer does not subset that OpenType collection); their text still comes back.
    const QString fonts = popplerSays(QStringLiteral("pdffonts"), {target});
    for (const char *family : {"LiberationSans", "NotoSansArabic", "NotoSansDevanagari"})
        EXPECT_TRUE(fonts.contains(QLatin1String(family))) << family << " is not in:\n"
                                                           << fonts.toStdString();
    // Each row ends with its emb, sub and uni columns, then its object number.
    const QRegularExpression columns(QStringLiteral(" (yes|no) +(?:yes|no) +(?:yes|no) +\\d+ +\\d+$"));
    // The first two lines are the column titles and the dashes under them.
    const QStringList rows = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    // Without this, an empty list would let the loop below pass without checking a font.
    EXPECT_GE(rows.size(), 3);
    // A row ending in "yes yes yes 12 0" captures the first yes, the emb column. A row that does
    // not match captures an empty string and fails as well.
    for (const QString &row : rows)
        EXPECT_EQ(columns.match(row).captured(1), QStringLiteral("yes"))
            << "not embedded: " << row.toStdString();
}

// The document comes from the page, which shows outside content: it must reach nothing and run
// nothing.
TEST_F(RenderPdfTest, loadsNothingButDataAddressesAndRunsNoScript) {
    // Atomic, because the HTTP server handles requests on threads of its own while the test thread
    // reads the count.
    std::atomic<int> requests = 0;
    const test::LoopbackServer server([&requests](httplib::Server &routes) {
        // The pattern matches any path, so a request counts whichever of the addresses below
        // caused it.
        routes.Get(".*", [&requests](const httplib::Request &, httplib::Response &response) {
            ++requests;
            response.set_content("body { color: red }", "text/css");
        });
    });
    // Four by four pixels is a size to recognise: the list of images at the end is searched for
    // it.
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    dot.save(&buffer, "PNG");
    const QString outside = server.url(QStringLiteral("/outside"));
    // Each way for a head to fetch something gets its own suffix on the same address: stylesheet,
    // import, font, background, refresh and script.
    const QString head =
        QStringLiteral(
            "<link rel=\"stylesheet\" href=\"%1.css\">"
            "<style>@import url(\"%1-import.css\"); @font-face { font-family: Far; src: "
            "url(\"%1.woff\"); } h1 { font-family: Far; background: url(\"%1-back.png\"); }</style>"
            "<meta http-equiv=\"refresh\" content=\"0; url=%1-refresh\">"
            "<script src=\"%1.js\"></script>")
            .arg(outside);
    // The body adds images, frames, objects, a poster and a local file. The inline script would
    // replace the whole text and then make a request, so it would show in both checks below.
    const QString body =
        QStringLiteral(
            "<h1>Static text</h1><img src=\"%1.png\"><iframe src=\"%1-frame\"></iframe>"
            "<object data=\"%1-object\"></object><video poster=\"%1-poster.png\"></video>"
            "<img src=\"file:///etc/hostname\"><img alt=\"dot\" src=\"data:image/png;base64,%2\">"
            "<script>document.body.textContent = 'SCRIPT RAN'; new Image().src = '%1-script';</script>")
            .arg(outside, QString::fromLatin1(png.toBase64()));
    const QString target = folder + "/fenced.pdf";
    const test::CallResult result = render(document(body, head), target);
    // Refused resources must not fail the print; the document still comes out.
    ASSERT_TRUE(result.ok) << result.error().toStdString();

    // Read after the answer has come, when the document has been loaded and printed.
    EXPECT_EQ(requests.load(), 0);
    const QString text = textOf(target);
    // This line must hold as well as the next: an empty page would also lack the script's text.
    EXPECT_TRUE(text.contains(QLatin1String("Static text"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("SCRIPT RAN"))) << text.toStdString();
    // The refused images show as the engine's small broken-image marks; the data: image is there.
    const QString images = popplerSays(QStringLiteral("pdfimages"), {QStringLiteral("-list"), target});
    EXPECT_TRUE(images.contains(QRegularExpression(QStringLiteral("\\bimage +4 +4 +rgb\\b"))))
        << images.toStdString();
}

// The document travelled as a data: address, which the web engine refuses past 2 MB: a sermon with
// its image passes that.
TEST_F(RenderPdfTest, printsADocumentOfSeveralMegabytes) {
    // Random pixels hardly compress. 1200 x 1200 pixels at three bytes are 4.32 million bytes,
    // about 5.76 million characters in base64, well above the size checked below.
    QImage noise(1200, 1200, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.width());
    QByteArray png;
    QBuffer buffer(&png);
    noise.save(&buffer, "PNG");
    // Checks the premise: had the image compressed better than expected, the test would pass
    // without trying a large document.
    ASSERT_GT(png.toBase64().size(), 3 * 1024 * 1024);
    const QString target = folder + "/large.pdf";
    const test::CallResult result = render(
        document(QStringLiteral(
                     "<p>Before the image</p><img style=\"width: 100%\" src=\"data:image/png;base64,%1\">")
                     .arg(QString::fromLatin1(png.toBase64()))),
        target);
    ASSERT_TRUE(result.ok) << result.error().toStdString();
    // The text and the full-sized image are both looked for, so a document cut off on the way
    // would be noticed.
    EXPECT_TRUE(textOf(target).contains(QLatin1String("Before the image")));
    EXPECT_TRUE(popplerSays(QStringLiteral("pdfimages"), {QStringLiteral("-list"), target})
                    .contains(QRegularExpression(QStringLiteral("\\bimage +1200 +1200 +rgb\\b"))));
}

TEST_F(RenderPdfTest, writesOnlyPdfFilesOfTheMediaTreeIntoFoldersThatExist) {
    // A folder with the name of a PDF file, for the "names a folder" case.
    QDir().mkpath(folder + "/taken.pdf");
    test::writeFile(home.filePath("outside.pdf"), "outside");
    // The link itself lies in the permitted folder, so only following it reveals that the target
    // is outside.
    QFile::link(home.filePath("outside.pdf"), folder + "/out.pdf");
    // Each refusal has its own text, and the test compares it, so a path turned away for the wrong
    // reason fails too. Going up from the media folder, for instance, ends in Downloads, which is
    // outside the tree although the path begins inside it.
    const struct {
        QString target;
        const char *refusal;
    } cases[] = {
        {QStringLiteral("Alvectobrenn/x.pdf"), "path must be absolute"},
        {directories.download + "/x.pdf", "forbidden path"},
        {home.filePath(".bashrc.pdf"), "forbidden path"},
        {media + "/../x.pdf", "forbidden path"},
        {folder + "/out.pdf", "forbidden path"},  // a link that leads out
        {folder + "/x.pdf\n", "control character"},
        {folder + "/x.txt", "must name a .pdf file"},
        {folder + "/x.pdf.exe", "must name a .pdf file"},
        {folder + "/.pdf", "must name a .pdf file"},
        {folder + "/taken.pdf", "names a folder"},
        {media + "/Hymns/pdf/x.pdf", "does not exist"},
    };
    for (const auto &c : cases) {
        const test::CallResult result = render(document("x"), c.target);
        EXPECT_FALSE(result.ok) << c.target.toStdString();
        EXPECT_TRUE(result.error().contains(QLatin1String(c.refusal))) << result.error().toStdString();
    }
    // A refusal must come before anything is written: the file behind the link keeps its bytes and
    // no new file appears.
    EXPECT_EQ(test::readFile(home.filePath("outside.pdf")), "outside");
    EXPECT_FALSE(QFile::exists(directories.download + "/x.pdf"));
    EXPECT_FALSE(QFile::exists(folder + "/x.txt"));

    // The ending is compared without regard to case.
    const test::CallResult upper = render(document("x"), folder + "/Upper.PDF");
    EXPECT_TRUE(upper.ok) << upper.error().toStdString();
}

TEST_F(RenderPdfTest, answersEachCallInTurnAndReplacesAFileWhole) {
    // An earlier export under the first name, so that one of the three calls has to replace a
    // file.
    test::writeFile(folder + "/a.pdf", "the old export");
    QStringList answers;
    int settled = 0;
    for (const QString name : {"a", "b", "c"}) {
        // The handler is called without waiting, so the second and third calls arrive while the
        // first is still unanswered.
        command.handler({{"html", document(name.toUpper() + " document")},
                         {"fileFullPath", folder + "/" + name + ".pdf"}},
                        Responder([&answers, &settled, name](bool ok, const QByteArray &json) {
                            // A failed call adds its error to the name, so the comparison below
                            // shows the reason.
                            answers << (ok ? name : name + ": " + QString::fromUtf8(json));
                            ++settled;
                        }));
    }
    ASSERT_TRUE(test::waitUntil([&] { return settled == 3; }));
    EXPECT_EQ(answers, QStringList({"a", "b", "c"}));
    for (const QString name : {"a", "b", "c"}) {
        // The old export does not begin with the PDF signature, so for "a" this shows that the
        // file was replaced.
        EXPECT_TRUE(test::readFile(folder + "/" + name + ".pdf").startsWith("%PDF-")) << name.toStdString();
        // Each file must hold its own document; a printer that mixed up pending calls would fail
        // here.
        EXPECT_TRUE(textOf(folder + "/" + name + ".pdf").contains(name.toUpper() + " document"));
    }
    // Listed with hidden files, and compared exactly.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"a.pdf", "b.pdf", "c.pdf"}))
        << "a temporary file was left behind";
}

TEST_F(RenderPdfTest, aFileThatCannotBeWrittenRejectsTheCallInPlainWords) {
    // Nothing exists at this path when the call is made, so the check for folders passes and the
    // failure has to come from the write.
    const QString target = folder + "/late.pdf";
    // Shared with the responder, because a failed assertion below leaves the test early and the
    // answer may still arrive afterwards.
    auto answer = std::make_shared<test::CallResult>();
    command.handler(
        {{"html", document("x")}, {"fileFullPath", target}},
        Responder([answer](bool ok, const QByteArray &json) { *answer = test::settledWith(ok, json); }));
    // The target becomes a folder while the document is printed.
    ASSERT_TRUE(QDir().mkpath(target));
    // The answer must still come: a write that fails after printing may not leave the caller
    // waiting.
    ASSERT_TRUE(test::waitUntil([&] { return answer->settled; }));
    EXPECT_FALSE(answer->ok);
    EXPECT_TRUE(answer->error().startsWith(QStringLiteral("the PDF was not made: could not write ") + target))
        << answer->error().toStdString();
}

}  // namespace
}  // namespace tobrenn
