#pragma once

#include <QImage>

#include <functional>
#include <vector>

// The stock clips, drawn frame by frame, and the stock backgrounds.
namespace StockMaker {

int constexpr kWidth = 1280;
int constexpr kHeight = 720;

struct Clip
{
    char const* fileName;
    // Draws the frame at `time` seconds of a clip that lasts `length` seconds.
    std::function<void(QImage& frame, double time, double length)> draw;
};

std::vector<Clip> const& clips();

// Background number 1 to 12.
QImage background(int number);

// A thumbnail of a music bed, or of a link to more music, clips or pictures (kind 0, 1, 2).
QImage musicPreview(int seed);
QImage linkPreview(int kind);

} // namespace StockMaker
