#pragma once

#include "Workspace/PlayerControlPanel.h"

#include "Composition/View.h"
#include "Media/Video.h"

// Gives the player a picture smaller than the project's: it adds a video format record of its
// own to the shown composition's outputs, so that the composition also renders a stream in that
// format, and keeps the record's frame fitted into 800 x 600 with square pixels whenever the
// composition's main format changes. The frame rate stays the record's own. GUI thread only.
class PlayerControlPanel::VideoDownScaler : public Composition::View
{
public:
    static int constexpr maximumWidth = 800;
    static int constexpr maximumHeight = 600;

    VideoDownScaler();
    ~VideoDownScaler() override;

    // Never null: without a composition to show the down-scaler keeps the last one.
    void setComposition(Composition::Object const* composition);
    // The preview format record.
    Media::Video const* video() const { return &previewVideo; }

protected:
    using Composition::View::videoChanged;
    void videoChanged(Media::Video const* video) override;
    void compositionRemoved(Composition::Object const* composition) override;

private:
    using VideoRecords = Message::View<Media::Video>;
    using CompositionRecords = Message::View<Composition::Object>;

    void prepareComposition();
    void rescaleVideo();
    void leaveComposition();

    Media::Video previewVideo;
    Composition::Object const* composition = nullptr;
    // Set while the composition is first followed: its arrival is not a format change.
    bool preparing = false;
};
