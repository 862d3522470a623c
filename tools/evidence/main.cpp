// tavrel-evidence: the evidence command of tavrel-cli, which runs this
// program in its place with the command's arguments.

#include <QGuiApplication>

#include "appsettings.h"
#include "commands.h"
#include "pdfevidencereport.h"

int main(int argc, char** argv) {
    using namespace tavrel;
    // The report is drawn without a display. Qt sees no argument of ours,
    // so that a folder named like one of its options stays ours.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("DISPLAY");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    const cli::Arguments arguments(argv + 1, argv + argc);
    return cli::RunEvidence(arguments,
                            PdfEvidenceReportWriter({}, AppSettings::Instance().LanguageId()));
}
