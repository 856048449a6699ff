/*
 * Makes one thumbnail in execute: it reads and shrinks the first frame unless it was given one,
 * turns it, fits it into the thumbnail and converts it to a QImage. The constructor takes a stream
 * to read from or a frame to reuse. The results stay in the members frame and image, to be
 * collected when the task has finished.
 */
#include "Slideshow/PreviewFrameExtractor.h"

#include "Media/FrameToImage.h"

#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Proc/IEffectFactory.h"
#include "Zanvel/Proc/IResize.h"
#include "Zanvel/Proc/ImplNames.h"
#include "Zanvel/Proc/SettingsEffectTranspose.h"
#include "Zanvel/Proc/SettingsResizer.h"

#include <boost/exception/diagnostic_information.hpp>

#include <glog/logging.h>

#include <exception>
#include <utility>

namespace Slideshow {

namespace {

// The first frame shrunk, its aspect kept, until its shorter side covers the square.
Zanvel::Proc::SettingsResizer firstDownscaleSettings()
{
    // The target is a square, so the shrunken frame is large enough for upright and sideways turns
    // alike.
    Zanvel::Proc::SettingsResizer settings;
    settings.SetAlignment(4);
    settings.SetResizeMode(5);
    settings.SetOutputWidth(PreviewFrameExtractor::firstFrameSide);
    settings.SetOutputHeight(PreviewFrameExtractor::firstFrameSide);
    settings.SetAspect(1, 1);
    settings.SetAlgorithm(9);
    return settings;
}

// The turned frame placed within the thumbnail, padded black.
Zanvel::Proc::SettingsResizer finalFitSettings()
{
    // Applied after the turn, so that the fit suits the final orientation. A 300 x 200 frame fills
    // 150 x 100, but turned to 200 x 300 it shrinks to about 67 x 100 and the sides are padded.
    Zanvel::Proc::SettingsResizer settings;
    settings.SetPadColor(0);
    settings.SetAlignment(4);
    settings.SetResizeMode(3);
    settings.SetOutputWidth(PreviewFrameExtractor::thumbnailWidth);
    settings.SetOutputHeight(PreviewFrameExtractor::thumbnailHeight);
    settings.SetAspect(1, 1);
    settings.SetAlgorithm(0);
    return settings;
}

// The frame is passed by reference, so the caller goes on with whatever Apply leaves in the
// pointer.
void applyPreviewEffect(Zanvel::Proc::IEffectFactory& effects, std::string const& classId,
                        Zanvel::Proc::Settings const& settings, boost::intrusive_ptr<Zanvel::Proc::IDataVideo>& frame)
{
    boost::intrusive_ptr<Zanvel::Proc::IEffect> const effect =
        effects.CreateEffect(classId, Zanvel::Proc::ImplNames::FFMPEG);
    effect->SetSettings(settings);
    effect->Apply(frame);
}

} // namespace

PreviewFrameExtractor::PreviewFrameExtractor(Media::Video const* video, int quarterTurns,
                                             boost::intrusive_ptr<Zanvel::Proc::IStreamVideo> stream,
                                             boost::intrusive_ptr<Zanvel::Proc::IDataVideo> frame)
    : video(video)
    , quarterTurns(quarterTurns)
    , stream(std::move(stream))
    , frame(std::move(frame))
{
}

// Has the size of a regular thumbnail, so receivers can treat it like any other.
QImage PreviewFrameExtractor::blackThumbnail()
{
    QImage black(thumbnailWidth, thumbnailHeight, QImage::Format_RGB32);
    black.fill(Qt::black);
    return black;
}

// An extraction that fails still yields the black thumbnail, so that the request is answered.
void PreviewFrameExtractor::execute(Task::Object::Reporter*)
{
    // A std::exception from a stream or effect ends here as a black image instead of leaving the
    // task.
    try
    {
        boost::intrusive_ptr<Zanvel::Proc::IEffectFactory> const effects =
            Zanvel::Core::CoreManager::Instance()->GetEffectFactory();
        // A frame given to the constructor skips the reading altogether.
        if (!frame && stream)
        {
            // The stream may stand elsewhere, so it is sent to the start before the read.
            stream->RequestSeek(0, nullptr);
            stream->DoSeek();
            frame = stream->Read();
            // One frame is all that is needed, so the stream can drop its data even when the read
            // gave nothing.
            stream->ReleaseInternalData();
            if (frame)
                applyPreviewEffect(*effects, Zanvel::Proc::IResize::CLASS_ID, firstDownscaleSettings(), frame);
        }
        // Reached with null both when the read gave nothing and when neither stream nor frame was
        // supplied.
        if (!frame)
        {
            LOG(ERROR) << "Can not read frame from stream to generate preview for slideshow";
            image = blackThumbnail();
            return;
        }
        boost::intrusive_ptr<Zanvel::Proc::IDataVideo> working = stream ? frame : frame->Duplicate();
        Zanvel::Proc::SettingsEffectTranspose turn;
        // Three quarter turns add 90 degrees three times; with none the effect is still applied,
        // with its settings untouched.
        for (int step = 0; step < quarterTurns; ++step)
            turn.AddAngle90();
        applyPreviewEffect(*effects, Zanvel::Proc::SettingsEffectTranspose::CLASS_ID, turn, working);
        applyPreviewEffect(*effects, Zanvel::Proc::IResize::CLASS_ID, finalFitSettings(), working);
        image = frameToQImage(working, Qt::black);
    }
    catch (std::exception const& error)
    {
        LOG(ERROR) << "Error while extracting first downscaled frame. Details:" << boost::diagnostic_information(error);
        image = blackThumbnail();
    }
    // The conversion can give a null image without throwing. This last check means that the GUI
    // thread gets a picture to announce.
    if (image.isNull())
        image = blackThumbnail();
}

} // namespace Slideshow
