#pragma once

#include <string>
#include <vector>

// What libavformat finds in a written media file, for tests that check real output files.
struct ProbedStream
{
    std::string type; // "video" or "audio"
    std::string codec;
    int width = 0;
    int height = 0;
    double frameRate = 0;
    int sampleRate = 0;
    int channels = 0;
    int packets = 0;
    // From the first packet's start to the last packet's end.
    double seconds = 0;
};

struct ProbedFile
{
    bool opened = false;
    std::string container;
    long long bytes = 0;
    std::vector<ProbedStream> streams;

    ProbedStream const* find(std::string const& type) const;
};

// Opens the file and reads every packet.
ProbedFile ProbeMediaFile(std::string const& path);

// The names of the files in a folder, sorted.
std::vector<std::string> FilesIn(std::string const& folder);
