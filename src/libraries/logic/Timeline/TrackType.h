#pragma once

namespace Timeline {

// The track a clip lies on. The numbers are stored in project files.
enum TrackType
{
    NoTrack = 0,
    // Video and photo clips, laid end to end with the transitions between them.
    VideoTrack = 16,
    // Overlay photos and videos shown above the video track.
    OverlayTrack = 32,
    // The sound of a video clip, always with its video clip's timing.
    VideoSoundTrack = 48,
    // Audio attached to a video clip.
    LinkedAudioTrack = 64,
    // Text titles attached to a video clip.
    TitleTrack = 80,
    // Independent audio such as background music.
    MusicTrack = 96,
};

// The video track and its sound, which are laid out together, end to end.
inline bool onVideoTrack(int track)
{
    return track == VideoTrack || track == VideoSoundTrack;
}

} // namespace Timeline
