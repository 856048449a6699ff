/*
 * Saves a long chain of clips whose content is computed from a generation number, and recognises
 * such a project again by computing the same content on reading. Any difference, and any standard
 * exception from the load, gives -1.
 */
#include "SavedGeneration.h"

#include "Project/Bundle.h"
#include "Project/DeserializeHolder.h"
#include "serialize/IDeserializer.h"
#include "serialize/ObjectStorage.h"

#include "ProjectRecords.h"

#include <exception>
#include <memory>
#include <string>

namespace ProjectTest {
namespace SavedGeneration {

namespace {

// Large enough that a save takes long enough to be interrupted in all of its steps.
int const clipCount = 1500;

// The generation is part of each label, so clips of two different saves can not pass as one
// project. The 80 dots add bulk.
std::string label(int generation, int clip)
{
    return "generation " + std::to_string(generation) + ", clip " + std::to_string(clip) + std::string(80, '.');
}

} // namespace

bool save(QString const& path, int generation)
{
    Timeline timeline;
    timeline.generation = generation;
    Clip const* previous = nullptr;
    for (int i = 0; i < clipCount; ++i) {
        auto* clip = new Clip;
        clip->number = i;
        clip->label = label(generation, i);
        // Each clip points to the one before it, and clip 0 to null; open checks this chain too.
        clip->next = previous;
        previous = clip;
        timeline.clips.push_back(clip);
    }
    return State::WriteBundle(path, &timeline);
}

int open(QString const& path)
{
    try {
        Serialize::ObjectStorage storage;
        State::DeserializeHolder holder(path, storage);
        Serialize::ISerializable* root = nullptr;
        static_cast<Serialize::IDeserializer&>(holder) & root;
        // Owns the root whatever its type, so the early returns free it.
        std::unique_ptr<Serialize::ISerializable> owned(root);
        auto const* timeline = dynamic_cast<Timeline const*>(root);
        if (!timeline || timeline->clips.size() != std::size_t(clipCount))
            return -1;
        for (int i = 0; i < clipCount; ++i) {
            Clip const* clip = timeline->clips[std::size_t(i)];
            // The expected label uses the generation just read, since the caller does not say
            // which one it expects.
            if (clip->number != i || clip->label != label(timeline->generation, i)
                || clip->next != (i == 0 ? nullptr : timeline->clips[std::size_t(i - 1)]))
                return -1;
        }
        return timeline->generation;
    } catch (std::exception const&) {
        return -1;
    }
}

} // namespace SavedGeneration
} // namespace ProjectTest
