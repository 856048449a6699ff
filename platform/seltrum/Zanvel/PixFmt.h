#pragma once

namespace Zanvel {

// Pixel formats as the application names them. The numbers are ours and fixed; PixFmtFF maps
// each to FFmpeg by name. The byte order given is the order in memory.
enum PixFmt : int
{
    PIX_FMT_NONE = -1,  // a format we have no name for
    PIX_FMT_YUV420P = 0, // planar Y, U, V; chroma halved both ways
    PIX_FMT_RGB24 = 2,   // R, G, B
    PIX_FMT_RGBA = 28,   // R, G, B, A
    PIX_FMT_BGRA = 30,   // B, G, R, A: QImage::Format_ARGB32 on little-endian machines
    PIX_FMT_RGB0 = 296,  // R, G, B, one ignored byte
    PIX_FMT_BGR0 = 298,  // B, G, R, one ignored byte
};

} // namespace Zanvel
