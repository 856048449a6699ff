#pragma once

#include "Types/Image.h"
#include "Zanvel/PixFmt.h"
#include "Zanvel/Proc/IDataVideo.h"
#include "Zanvel/Proc/SettingsColorspaceConverter.h"

#include <QImage>
#include <Qt>

#include <boost/intrusive_ptr.hpp>

// Decoded frames as pictures. A frame is first brought into main memory and converted into
// one of the pixel formats that Qt reads directly; its pixels are then painted over a
// background colour, which shows only where the frame is not opaque.

// The frame as an image of its own over `background`: the pixels are copied, so the image
// outlives the frame. Empty when the frame ends up in a format Qt cannot read. Safe on any
// thread. Errors of the media core propagate.
QImage frameToQImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame, Qt::GlobalColor background);

// The same as a new picture that the caller owns. Pixmaps belong to the GUI thread, so this
// must be called there; workers use frameToQImage and leave the pixmap to the GUI thread.
// Elsewhere (and without an application object) it logs an error and gives null.
Types::Image* frameToImage(boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame, Qt::GlobalColor background);

// The Qt format whose memory layout a frame of `format` has; QImage::Format_Invalid for the
// formats frames are not converted into.
QImage::Format qImageFormatOf(Zanvel::PixFmt format);

// The conversion frames go through: into the formats above, in ascending order, keeping a frame
// that is already in one of them.
Zanvel::Proc::SettingsColorspaceConverter const& frameConverterSettings();
