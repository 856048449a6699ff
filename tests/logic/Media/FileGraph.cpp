/*
 * Builds a linked set of file, track, composition and range records for tests, and frees such a
 * set once it has been read from an archive. The links are plain pointers, so the built set keeps
 * its records as members of one object, while the read one collects what the file reaches and
 * deletes it.
 */
#include "FileGraph.h"

#include <set>

FileGraph::FileGraph()
{
    file.path = &path;
    file.size = 7340032;
    file.format = "mov,mp4,m4a";
    file.length = 61500;
    file.isOpened = true;
    file.videoTracks = {&video};
    file.audioTracks = {&audio};
    file.composition = &composition;

    video.file = &file;
    video.index = 0;
    video.codecId = "h264";
    video.bitrate = 4500000;
    video.width = 1280;
    video.height = 720;
    video.frameRateN = 25;
    video.frameRateD = 1;
    video.aspectX = 16;
    video.aspectY = 9;

    audio.file = &file;
    audio.index = 1;
    audio.codecId = "aac";
    audio.bitrate = 128000;
    audio.channelLayout = 1;
    audio.sampleRate = 48000;
    audio.sampleFormat = 8;

    range.parent = &composition;
    // Needs file.length set above; the range then ends at 61500.
    range.to = file.length;
    composition.range = &range;
    composition.ranges = {&range};
    composition.video = &video;
    composition.videos = {&video};
    composition.audio = &audio;
    composition.audios = {&audio};
}

// A root that is null or no Media::File leaves m_file null, which file() then returns.
ReadFileGraph::ReadFileGraph(Serialize::ISerializable* root)
    : m_file(dynamic_cast<Media::File*>(root))
{
}

// Records refer to each other without owning: whoever read them frees each one once.
ReadFileGraph::~ReadFileGraph()
{
    if (!m_file)
        return;
    // A track is listed by both the file and the composition, and the set folds the two into one
    // entry.
    std::set<Serialize::ISerializable const*> records;
    for (auto const* track : m_file->videoTracks)
        records.insert(track);
    for (auto const* track : m_file->audioTracks)
        records.insert(track);
    if (Composition::Object const* composition = m_file->composition)
    {
        records.insert(composition);
        for (auto const* range : composition->ranges)
            records.insert(range);
        for (auto const* marker : composition->markers)
            records.insert(marker);
        for (auto const* video : composition->videos)
            records.insert(video);
        for (auto const* audio : composition->audios)
            records.insert(audio);
    }
    records.erase(nullptr);
    // The file is not in the set: m_file frees it after this body, so its lists stay valid during
    // the loops above.
    for (Serialize::ISerializable const* record : records)
        delete record;
}

Media::File const* ReadFileGraph::file() const
{
    return m_file.get();
}
