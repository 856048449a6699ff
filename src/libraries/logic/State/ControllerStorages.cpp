/*
 * Shares storages between the clips and files that use them, and frees them in a delayed tidy-up.
 * Records hold shared pointers; one that is given up waits in retiredStorages until tidyUp runs.
 */
#include "State/Controller.h"

#include "Timeline/Clip.h"
#include "Timeline/Object.h"
#include "serialize/ObjectStorage.h"

#include <utility>

namespace State {

void Controller::holdStorage(Timeline::Object const* document, Timeline::Clip const* clip, Storage const& storage)
{
    if (document->clips.count(clip) == 0)
        return;
    clipRecord(clip).storages.push_back(storage);
    if (clip->file == nullptr)
        return;
    FileInfo& file = fileRecord(clip->file);
    // A file keeps the first storage it is given, while a clip collects them all.
    if (!file.storage)
        file.storage = storage;
}

void Controller::shareStorage(Timeline::Object const* document, Storage storage)
{
    for (auto const& entry : document->clips)
    {
        if (entry.first != nullptr)
            holdStorage(document, entry.first, storage);
    }
}

void Controller::retire(Storage storage)
{
    if (!storage)
        return;
    retiredStorages.push_back(std::move(storage));
    scheduleTidyUp();
}

void Controller::forgetUnusedFilesLater()
{
    unusedFilesPending = true;
    scheduleTidyUp();
}

void Controller::scheduleTidyUp()
{
    if (tidyUpScheduled)
        return;
    tidyUpScheduled = true;
    tidyScheduler.schedule();
}

// The file records go first: the storages of those that held live files go with the rest.
void Controller::tidyUp()
{
    if (std::exchange(unusedFilesPending, false))
        cleanupFileInfos();
    retiredStorages.clear();
    // The flag falls last: cleanupFileInfos may retire more storages, and these are cleared in
    // this same run without scheduling another.
    tidyUpScheduled = false;
}

} // namespace State
