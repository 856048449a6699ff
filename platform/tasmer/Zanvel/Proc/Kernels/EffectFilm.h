#pragma once

#include "Zanvel/Proc/Kernels/PictureFrames.h"

// The animated picture-effect kernels: old film, worn tape and flying pictures. Each frame is
// a function of its time, so seeking and playing give the same frames. Parameters come held to
// their ranges already.
namespace Zanvel {
namespace Proc {
namespace Kernels {

struct RetroFilm
{
    bool shake = false;
    bool vignetting = false;
    int grain = 0;       // 0 .. 100
    int scratches = 0;   // 0 .. 100
    int rollerTrack = 0; // 0 .. 100
};
// The plain code is the reference of the vector code, equal to the byte.
void drawRetroFilm(PictureFrames const& frames, RowRange rows, RetroFilm const& film);
void drawRetroFilmPlain(PictureFrames const& frames, RowRange rows, RetroFilm const& film);

struct WornTape
{
    double speed = 0.0;      // rolls of the band per second, 0 .. 1
    double shift = 0.0;      // colour channels apart by this share of a hundredth of the width, 0 .. 1
    double smoothness = 0.0; // 0 .. 1
    double relief = 0.0;     // strength of the tape noise, 0 .. 1
};
// The plain code is the reference of the vector code, equal to the byte.
void drawWornTape(PictureFrames const& frames, RowRange rows, WornTape const& tape);
void drawWornTapePlain(PictureFrames const& frames, RowRange rows, WornTape const& tape);

// One picture flying over the frame, many times.
struct FlyingSprites
{
    FrameView sprite;         // straight-alpha BGRA; nothing is drawn without pixels
    int count = 0;            // 0 .. 500
    double scale = 1.0;       // a picture's height as a share of a tenth of the frame's height
    double direction = 0.0;   // degrees, 0 to the right, 90 up
    double speed = 0.0;       // frame heights per second
    double rotation = 0.0;    // turns per second
    double swingSpeed = 0.0;  // swings per second
    double startAngle = 0.0;  // degrees
    double angleSpread = 0.0; // degrees
    double swing = 0.0;       // swing amplitude, degrees
};
void drawFlyingSprites(PictureFrames const& frames, RowRange rows, FlyingSprites const& sprites);

} // namespace Kernels
} // namespace Proc
} // namespace Zanvel
