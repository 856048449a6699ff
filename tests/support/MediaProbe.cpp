/*
 * Opens a media file with libavformat, describes each stream from its codec parameters, then reads
 * the file to its end to count packets and measure how long each stream lasts. Durations come from
 * packet timestamps instead of the container's header. A file that cannot be opened or analysed
 * gives a result whose opened stays false.
 */
#include "MediaProbe.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <filesystem>

// Gives the first stream of that type, or null. The pointer goes into streams, so it lasts only as
// long as that vector stays unchanged.
ProbedStream const* ProbedFile::find(std::string const& type) const
{
    for (ProbedStream const& stream : streams)
    {
        if (stream.type == type)
            return &stream;
    }
    return nullptr;
}

namespace {

ProbedStream describeStream(AVStream const& stream)
{
    AVCodecParameters const& parameters = *stream.codecpar;
    ProbedStream probed;
    probed.type = parameters.codec_type == AVMEDIA_TYPE_VIDEO ? "video"
                  : parameters.codec_type == AVMEDIA_TYPE_AUDIO ? "audio"
                                                                : "other";
    probed.codec = avcodec_get_name(parameters.codec_id);
    probed.width = parameters.width;
    probed.height = parameters.height;
    if (stream.avg_frame_rate.den != 0)
        probed.frameRate = av_q2d(stream.avg_frame_rate);
    probed.sampleRate = parameters.sample_rate;
    probed.channels = parameters.ch_layout.nb_channels;
    return probed;
}

} // namespace

ProbedFile ProbeMediaFile(std::string const& path)
{
    ProbedFile file;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0)
        return file;
    if (avformat_find_stream_info(context, nullptr) < 0)
    {
        avformat_close_input(&context);
        return file;
    }
    file.opened = true;
    file.container = context->iformat->name;
    file.bytes = static_cast<long long>(std::filesystem::file_size(path));
    // -1 marks a stream that has had no timestamped packet yet.
    std::vector<double> firsts(context->nb_streams, -1);
    std::vector<double> ends(context->nb_streams, 0);
    for (unsigned index = 0; index < context->nb_streams; ++index)
        file.streams.push_back(describeStream(*context->streams[index]));
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(context, packet) >= 0)
    {
        unsigned const index = static_cast<unsigned>(packet->stream_index);
        double const base = av_q2d(context->streams[index]->time_base);
        long long const start = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (start != AV_NOPTS_VALUE)
        {
            double const from = start * base;
            // Packets arrive in decoding order, so with reordered frames neither the first nor the
            // last one read need be the earliest or latest shown; hence the minimum and maximum.
            if (firsts[index] < 0 || from < firsts[index])
                firsts[index] = from;
            ends[index] = std::max(ends[index], from + packet->duration * base);
        }
        ++file.streams[index].packets;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // A first start at 0.5 s and a last end at 3.5 s give 3 s. A stream without timestamps gives 0
    // - max(0, -1) = 0.
    for (unsigned index = 0; index < context->nb_streams; ++index)
        file.streams[index].seconds = ends[index] - std::max(0.0, firsts[index]);
    avformat_close_input(&context);
    return file;
}

std::vector<std::string> FilesIn(std::string const& folder)
{
    std::vector<std::string> names;
    for (std::filesystem::directory_entry const& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    return names;
}
