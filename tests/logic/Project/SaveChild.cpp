// Saves one generation of the crash-safety project, for a parent that kills it mid-save.
#include "SavedGeneration.h"
#include "Zanvel/Core/ThreadSanitizerDefaults.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    std::fputs("saving\n", stdout);
    std::fflush(stdout);
    bool const saved = ProjectTest::SavedGeneration::save(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]));
    std::fputs(saved ? "saved\n" : "failed\n", stdout);
    return saved ? 0 : 1;
}
