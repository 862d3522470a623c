#pragma once

#include <QImage>

#include "evidencepackage.h"
#include "stringmodule.h"

namespace tavrel {

// Writes report.pdf on A4, two pages at most, in the language given (English
// where its table lacks a text). The map picture is the viewer's map of the
// span; without one the report draws the track itself from the facts.
EvidenceReportWriter PdfEvidenceReportWriter(QImage mapPicture = {},
                                             LangId language = kEnglishLangId);

}  // namespace tavrel
