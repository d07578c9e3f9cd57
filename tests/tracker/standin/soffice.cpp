// Stands in for the office suite's converter: records how it was called (one argument a line, in the
// file $SOFFICE_LOG) and writes a prepared RTF letter for the input file into the --outdir folder.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QFile log(QString::fromLocal8Bit(qgetenv("SOFFICE_LOG")));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(args.join('\n').toUtf8() + "\n");
    const qsizetype out = args.indexOf("--outdir");
    if (out < 0 || out + 2 >= args.size())
        return 2;
    QFile rtf(args[out + 1] + "/" + QFileInfo(args.last()).completeBaseName() + ".rtf");
    if (!rtf.open(QIODevice::WriteOnly))
        return 3;
    rtf.write(R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard Converted letter to )"
              R"({\field{\*\fldinst MERGEFIELD "Full Name"}{\fldrslt x}}\par})");
    return 0;
}
