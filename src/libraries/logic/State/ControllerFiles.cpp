#include "State/Controller.h"

#include "State/ControllerEngine.h"
#include "State/ControllerLoadEngine.h"

#include "Project/Bundle.h"
#include "Timeline/Object.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace State {

namespace {

long long const autoSaveIntervalMs = 10000;

// Moves the file over the target in one step, so the target is either the old or the new file.
bool replaceFile(QString const& from, QString const& to, QString& failure)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    failure = QStringLiteral("Can not move %1 to %2: %3").arg(from, to, qt_error_string(errno));
    return false;
}

QString cleanAbsolutePath(QString const& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

// A save that fails changes nothing but the failure the window is told: the autosave copy may
// be the only copy of the changes.
void Controller::save(Timeline::Object const* document, QString const& path)
{
    QString failure;
    if (!WriteBundle(path, document, &failure))
    {
        reportSaveFailure(*engine(document), failure);
        return;
    }
    rememberUserFile(path);
    flush(document);
    engine(document)->masterState.saveFailure.clear();
    changeSaveState(document, path, true, true);
}

void Controller::reportSaveFailure(Engine& documentEngine, QString const& failure)
{
    documentEngine.masterState.saveFailure = failure.toStdString();
    updateState(documentEngine.target);
}

// Only the document's own autosave copy, which the controller wrote or found, is loaded as a
// copy; any other file is a project, whatever its name.
void Controller::load(Timeline::Object const* document, QString const& path)
{
    bool const copy = !path.isEmpty() && path == engine(document)->autoSavePath && !isUserFile(path);
    if (!copy)
        rememberUserFile(path);
    loadEngines.append(new LoadEngine(*this, document, path, copy));
}

void Controller::restore(Timeline::Object const* document)
{
    load(document, engine(document)->autoSavePath);
}

void Controller::loadEngineEnded(LoadEngine* loadEngine)
{
    loadEngines.removeAll(loadEngine);
}

void Controller::removeCopy(QString const& path)
{
    if (!path.isEmpty() && !isUserFile(path))
        QFile::remove(path);
}

bool Controller::isUserFile(QString const& path) const
{
    return userFiles.contains(cleanAbsolutePath(path));
}

void Controller::rememberUserFile(QString const& path)
{
    if (!path.isEmpty())
        userFiles.insert(cleanAbsolutePath(path));
}

void Controller::prepare(Timeline::Object const* document)
{
    engine(document)->inTransaction = true;
    Timeline::ObjectView::SetterChain emptying(*this, document);
    Timeline::Object empty;
    empty.composition = emptying->composition;
    *emptying = empty;
}

void Controller::ready(Timeline::Object const* document)
{
    Engine& documentEngine = *engine(document);
    documentEngine.inTransaction = false;
    flushUndoStack(documentEngine);
    clearClipboard(documentEngine);
    changeSaveState(document, QString(), true, true);
}

void Controller::flush(Timeline::Object const* document)
{
    Engine& documentEngine = *engine(document);
    if (documentEngine.autoSavePath.isEmpty())
        return;
    removeCopy(documentEngine.autoSavePath);
    documentEngine.autoSavePath.clear();
}

// The document starts afresh with the loaded content: no history, no clipboard. An
// autosave copy stays where it is, as the copy of the content just loaded from it.
void Controller::applyLoad(Timeline::Object const* document, QString const& path, Timeline::Object const& loaded,
                           bool copy)
{
    prepare(document);
    {
        Media::View<Media::Video>::SetterChain video(*this, static_cast<Media::Video const*>(document));
        static_cast<Media::Video&>(*video) = static_cast<Media::Video const&>(loaded);
        Media::View<Media::Audio>::SetterChain audio(*this, static_cast<Media::Audio const*>(document));
        static_cast<Media::Audio&>(*audio) = static_cast<Media::Audio const&>(loaded);
        Timeline::ObjectView::SetterChain content(*this, document);
        Composition::Object const* const composition = content->composition;
        *content = loaded;
        content->composition = composition;
    }
    Engine& documentEngine = *engine(document);
    documentEngine.inTransaction = false;
    documentEngine.dirtyInTransaction = false;
    flushUndoStack(documentEngine);
    clearClipboard(documentEngine);

    if (!copy)
    {
        changeSaveState(document, path, true, true);
        return;
    }
    documentEngine.savePath = Types::String(autoSavePath2savePath(path));
    if (!documentEngine.autoSavePath.isEmpty() && documentEngine.autoSavePath != path)
        removeCopy(documentEngine.autoSavePath);
    documentEngine.autoSavePath = Types::String(path);
    documentEngine.masterState.isSaved = false;
    documentEngine.masterState.isAutoSaved = true;
    updateState(document);
}

void Controller::probeAutoSave(Engine& documentEngine)
{
    for (QString const& candidate : {savePath2autoSavePath(recentProjectPath), savePath2autoSavePath(QString())})
    {
        if (QFileInfo(candidate).isFile())
        {
            documentEngine.autoSavePath = Types::String(candidate);
            updateState(documentEngine.target);
            return;
        }
    }
}

void Controller::autoSaveNow(Timeline::Object const* document)
{
    Engine& documentEngine = *engine(document);
    if (!documentEngine.masterState.isAutoSaved)
        autoSave(documentEngine, clock());
}

void Controller::periodic()
{
    long long const now = clock();
    for (Engine* documentEngine : engines.values())
    {
        if (!documentEngine->masterState.isAutoSaved && now - documentEngine->lastAutoSave >= autoSaveIntervalMs)
            autoSave(*documentEngine, now);
    }
}

// The copy counts once it is in place; the previous one goes only then. A copy that can not
// be written leaves everything as it was but the failure the window is told, and is tried
// again after the interval.
void Controller::autoSave(Engine& documentEngine, long long now)
{
    documentEngine.lastAutoSave = now;
    Types::String const wanted = savePath2autoSavePath(documentEngine.savePath);
    QString const temporary = wanted + QStringLiteral(".tmp");
    if (isUserFile(wanted) || isUserFile(temporary))
    {
        reportSaveFailure(documentEngine, QStringLiteral("Can not autosave: %1 is a project file").arg(wanted));
        return;
    }
    QString failure;
    if (!WriteBundle(temporary, documentEngine.target, &failure) || !replaceFile(temporary, wanted, failure))
    {
        QFile::remove(temporary);
        reportSaveFailure(documentEngine, QStringLiteral("Can not autosave: ") + failure);
        return;
    }
    if (!documentEngine.autoSavePath.isEmpty() && documentEngine.autoSavePath != wanted)
        removeCopy(documentEngine.autoSavePath);
    documentEngine.autoSavePath = wanted;
    documentEngine.masterState.isAutoSaved = true;
    documentEngine.masterState.saveFailure.clear();
    updateState(documentEngine.target);
}

} // namespace State
