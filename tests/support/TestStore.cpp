#include "TestStore.h"

#include <QCoreApplication>
#include <QFile>

#include <boost/make_shared.hpp>

namespace {

boost::shared_ptr<Zanvel::App::SettingsManager> emptyStore()
{
    // ctest runs tests side by side: each process keeps a store of its own.
    std::string const name = "Test-" + std::to_string(QCoreApplication::applicationPid());
    Zanvel::App::SettingsManager const probe(name, "PelorinTests");
    QFile::remove(probe.FileName());
    return boost::make_shared<Zanvel::App::SettingsManager>(name, "PelorinTests");
}

} // namespace

TestStore::TestStore()
    : manager(emptyStore())
{
}

TestStore::~TestStore()
{
    QFile::remove(manager->FileName());
}
