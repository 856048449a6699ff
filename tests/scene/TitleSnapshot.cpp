// Writes the static SVG text that the generated title hands the renderer at a document time:
// title_snapshot <output.svg> <ms>. The build turns it into a picture with another renderer.
#include "GeneratedTitle.h"
#include "SvgDocument.h"

#include <QFile>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: title_snapshot <output.svg> <ms>\n");
        return 2;
    }
    QCoreApplication application(argc, argv);
    SvgDocument document(generatedTitle());
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(document.snapshotAt(QByteArray(argv[2]).toInt())) < 0) {
        std::fprintf(stderr, "title_snapshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
