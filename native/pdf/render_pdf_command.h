#pragma once

#include "shell/command.h"
#include "shell/path_scope.h"

namespace tobrenn {

class PdfPrinter;

// render_pdf {html, fileFullPath}: prints the page's document to a PDF file of the media tree and
// answers null once the file is in place. The target is held to `media`, must name a .pdf file (any
// case) and its folder must exist already.
Command renderPdfCommand(PdfPrinter &printer, PathScope media);

}  // namespace tobrenn
