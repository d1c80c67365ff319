/*
 * Writes a small PDF by hand: first the page's drawing commands, then the numbered objects around
 * them, then a cross-reference table of where each object starts. Offsets are read from the
 * growing buffer, so nothing may be inserted ahead of an object once its offset is noted.
 */
#include "pdf_document.h"

namespace tobrenn::samplemedia {

namespace {

constexpr int kPageWidth = 595;  // A4 in points
constexpr int kPageHeight = 842;
constexpr int kMargin = 72;

// A string object: Latin-1 bytes with the three characters that need it escaped.
QByteArray literal(const QString &text) {
    QByteArray escaped;
    for (const char byte : text.toLatin1()) {
        if (byte == '\\' || byte == '(' || byte == ')')
            escaped += '\\';
        escaped += byte;
    }
    return '(' + escaped + ')';
}

QByteArray pageText(const QString &title, const QStringList &lines) {
    QByteArray text = "BT\n/F1 20 Tf\n" + QByteArray::number(kMargin) + ' ' +
                      QByteArray::number(kPageHeight - kMargin) + " Td\n" + literal(title) +
                      " Tj\n/F1 12 Tf\n";
    // Td moves relative to the start of the previous line: the title sits at 842 - 72 = 770, the
    // first line at 748. Lines are not wrapped, and 31 of them stay above the bottom margin.
    for (const QString &line : lines)
        text += "0 -22 Td\n" + literal(line) + " Tj\n";
    return text + "ET\n";
}

}  // namespace

QByteArray textPdf(const QString &title, const QStringList &lines) {
    const QByteArray content = pageText(title, lines);
    // An object's number is its index plus 1, and the references inside the strings count on this
    // order. The information object must stay last, because the trailer finds it by the list's
    // size.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(kPageWidth) + ' ' +
            QByteArray::number(kPageHeight) + "] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Title " + literal(title) + " /Producer (content-server) >>",
    };
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";  // the second line marks the file as binary
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype crossReference = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, hence the ten digits and the space before the line
    // feed. The first object starts at byte 15, written as 0000000015.
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Info " +
           QByteArray::number(objects.size()) + " 0 R >>\nstartxref\n" + QByteArray::number(crossReference) +
           "\n%%EOF\n";
    return pdf;
}

}  // namespace tobrenn::samplemedia
