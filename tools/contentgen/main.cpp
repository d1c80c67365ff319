/*
 * Turns the command line into calls on one Generator and reports the result. The options are
 * parsed and checked first, so a wrong call ends with exit code 2 before a Generator exists. The
 * requested databases are then written in a fixed order, whatever the order of the options, and
 * the paths they return are gathered in one list. That list reaches stdout only when every write
 * has succeeded; an exception goes to stderr as one line and gives exit code 1.
 */
#include "core/db_info.h"
#include "generator.h"
#include "media_address.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <exception>

using tobrenn::contentgen::Generator;

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("contentgen"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes the sample content databases."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Output folder."),
                                 QStringLiteral("dir"));
    const QCommandLineOption shipped(QStringLiteral("shipped"),
                                     QStringLiteral("The databases that ship: common, fr, en, es, pt."));
    const QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("A language database (repeatable)."),
                                  QStringLiteral("code"));
    const QCommandLineOption common(QStringLiteral("common"), QStringLiteral("The common database."));
    const QCommandLineOption large(QStringLiteral("large"),
                                   QStringLiteral("A large language database for benchmarks (repeatable)."),
                                   QStringLiteral("code"));
    const QCommandLineOption mediaBase(
        QStringLiteral("media-base"),
        QStringLiteral("Address below which recordings, documents and photos are named; the default is the "
                       "sample media of this build's content-server."),
        QStringLiteral("url"), tobrenn::samplemedia::defaultMediaBase());
    parser.addOptions({out, shipped, lang, common, large, mediaBase});
    // Ends the program itself on --help or an unknown option, so the code below sees only options
    // that parsed.
    parser.process(app);

    QTextStream err(stderr);
    if (!parser.isSet(out) ||
        !(parser.isSet(shipped) || parser.isSet(lang) || parser.isSet(common) || parser.isSet(large))) {
        err << "contentgen: give --out DIR and at least one of --shipped, --lang CODE, --common, --large "
               "CODE\n";
        return 2;
    }
    // Checks both lists before the first write, so a mistyped second code cannot stop the run
    // halfway. The code must be a full locale code such as fr-fr; a bare "fr" does not fit the
    // form the message asks for.
    for (const QString &code : parser.values(lang) + parser.values(large)) {
        if (!tobrenn::isLocaleCode(code)) {
            err << "contentgen: not a locale code (like fr-fr or cn-zh): " << code << '\n';
            return 2;
        }
    }

    try {
        const Generator generator(parser.value(out), parser.value(mediaBase));
        QStringList written;
        if (parser.isSet(shipped))
            written << generator.writeShipped();
        if (parser.isSet(common))
            written << generator.writeCommon();
        for (const QString &code : parser.values(lang))
            written << generator.writeLanguage(code);
        // The same call as for --lang, with kLargeCorpus in place of the default size.
        for (const QString &code : parser.values(large))
            written << generator.writeLanguage(code, tobrenn::contentgen::kLargeCorpus);
        QTextStream outStream(stdout);
        for (const QString &path : written)
            outStream << path << '\n';
    } catch (const std::exception &error) {
        err << "contentgen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
