#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>

// The style values of the timeline, one row each: type, getter and the getter's name with a
// capital, from which its setter is named ("set" + the name). Pixel values are view pixels and do
// not change with the zoom. The pictures have a list of their own (below); the invitation picture
// is in neither: its getter is computed from a template (TimelineGraphicsView).
//
// The six clip and header heights are settable for style sheets that name them, but the items
// use fixed heights of their own.
#define PELORIN_TIMELINE_STYLE_VALUES(X)                                                                \
    X(QColor, sceneBackground, SceneBackground)                                                         \
    X(QColor, vDelimiterLineColor, VDelimiterLineColor)                                                 \
    X(QColor, hDelimiterColor, HDelimiterColor)                                                         \
    X(QColor, hDelimiterBorderColor, HDelimiterBorderColor)                                             \
    X(QColor, videoClipNormalBg, VideoClipNormalBg)                                                     \
    X(QColor, videoClipHoverBg, VideoClipHoverBg)                                                       \
    X(QColor, videoClipPressedBg, VideoClipPressedBg)                                                   \
    X(QColor, videoClipSelectedBg, VideoClipSelectedBg)                                                 \
    X(QColor, pipClipNormalBg, PipClipNormalBg)                                                         \
    X(QColor, pipClipHoverBg, PipClipHoverBg)                                                           \
    X(QColor, pipClipPressedBg, PipClipPressedBg)                                                       \
    X(QColor, pipClipSelectedBg, PipClipSelectedBg)                                                     \
    X(QColor, nativePipClipNormalBg, NativePipClipNormalBg)                                             \
    X(QColor, nativePipClipHoverBg, NativePipClipHoverBg)                                               \
    X(QColor, nativePipClipPressedBg, NativePipClipPressedBg)                                           \
    X(QColor, nativePipClipSelectedBg, NativePipClipSelectedBg)                                         \
    X(QColor, nativeClipNormalBg, NativeClipNormalBg)                                                   \
    X(QColor, nativeClipHoverBg, NativeClipHoverBg)                                                     \
    X(QColor, nativeClipPressedBg, NativeClipPressedBg)                                                 \
    X(QColor, nativeClipSelectedBg, NativeClipSelectedBg)                                               \
    X(QColor, audioClipNormalBg, AudioClipNormalBg)                                                     \
    X(QColor, audioClipHoverBg, AudioClipHoverBg)                                                       \
    X(QColor, audioClipPressedBg, AudioClipPressedBg)                                                   \
    X(QColor, audioClipSelectedBg, AudioClipSelectedBg)                                                 \
    X(QColor, titleClipNormalBg, TitleClipNormalBg)                                                     \
    X(QColor, titleClipHoverBg, TitleClipHoverBg)                                                       \
    X(QColor, titleClipPressedBg, TitleClipPressedBg)                                                   \
    X(QColor, titleClipSelectedBg, TitleClipSelectedBg)                                                 \
    X(QColor, clipBorderColor, ClipBorderColor)                                                         \
    X(QColor, videoPreviewOutline, VideoPreviewOutline)                                                 \
    X(int, audioHeaderHeight, AudioHeaderHeight)                                                        \
    X(int, videoHeaderHeight, VideoHeaderHeight)                                                        \
    X(int, titleHeaderHeight, TitleHeaderHeight)                                                        \
    X(int, audioClipHeight, AudioClipHeight)                                                            \
    X(int, videoClipHeight, VideoClipHeight)                                                            \
    X(int, titleClipHeight, TitleClipHeight)                                                            \
    X(int, nativeAudioVertOffset, NativeAudioVertOffset)                                                \
    X(int, sceneBeginPadding, SceneBeginPadding)                                                        \
    X(int, invitationIndent, InvitationIndent)                                                          \
    X(int, leftContentIndent, LeftContentIndent)                                                        \
    X(int, topContentIndent, TopContentIndent)                                                          \
    X(int, bottomContentIndent, BottomContentIndent)                                                    \
    X(int, rightContentIndent, RightContentIndent)                                                      \
    X(QColor, fontColor, FontColor)                                                                     \
    X(QFont, textFont, TextFont)                                                                        \
    X(QColor, audioLinkColor, AudioLinkColor)                                                           \
    X(QColor, nativeLinkColor, NativeLinkColor)                                                         \
    X(QColor, titleLinkColor, TitleLinkColor)                                                           \
    X(int, paintedRectVertIndent, PaintedRectVertIndent)                                                \
    X(int, paintedRectHorIndent, PaintedRectHorIndent)                                                  \
    X(QColor, markerBackgroundColor, MarkerBackgroundColor)                                             \
    X(QColor, placeholderBorderColor, PlaceholderBorderColor)                                           \
    X(QColor, rectangleSelectionAreaColor, RectangleSelectionAreaColor)                                 \
    X(QColor, leftSideTransitionAreaColor, LeftSideTransitionAreaColor)                                 \
    X(QColor, rightSideTransitionAreaColor, RightSideTransitionAreaColor)                               \
    X(QColor, transitionRectStrokeColor, TransitionRectStrokeColor)                                     \
    X(int, mouseAnchorArea, MouseAnchorArea)                                                            \
    X(int, multiTrackLevelHeight, MultiTrackLevelHeight)                                                \
    X(int, pipTrackLevelHeight, PipTrackLevelHeight)                                                    \
    X(QColor, placeholderLineColor, PlaceholderLineColor)                                               \
    X(int, placeholderLineWidth, PlaceholderLineWidth)                                                  \
    X(int, autoscrollSpeed, AutoscrollSpeed)                                                            \
    X(int, autoscrollMargin, AutoscrollMargin)                                                          \
    X(int, autoscrollDropMargin, AutoscrollDropMargin)                                                  \
    X(QColor, fakeAudioClipBg, FakeAudioClipBg)

// The pictures of the timeline, one row each: getter and the getter's name with a capital. The
// style sheet names each by its path; most of them only clips draw, so each is read when it is
// first asked for (TimelineGraphicsView).
#define PELORIN_TIMELINE_STYLE_PICTURES(X)                                                              \
    X(audioHeaderPixmap, AudioHeaderPixmap)                                                             \
    X(linkedAudioHeaderPixmap, LinkedAudioHeaderPixmap)                                                 \
    X(videoHeaderPixmap, VideoHeaderPixmap)                                                             \
    X(titleHeaderPixmap, TitleHeaderPixmap)                                                             \
    X(pipHeaderPixmap, PipHeaderPixmap)                                                                 \
    X(leftResizeHandle, LeftResizeHandle)                                                               \
    X(leftResizeHandleSmall, LeftResizeHandleSmall)                                                     \
    X(leftResizeHandlePip, LeftResizeHandlePip)                                                         \
    X(rightResizeHandle, RightResizeHandle)                                                             \
    X(rightResizeHandleSmall, RightResizeHandleSmall)                                                   \
    X(rightResizeHandlePip, RightResizeHandlePip)                                                       \
    X(audioClipIcon, AudioClipIcon)                                                                     \
    X(audioClipBrokenIcon, AudioClipBrokenIcon)                                                         \
    X(videoBrokenPreview, VideoBrokenPreview)                                                           \
    X(transitionIcon, TransitionIcon)                                                                   \
    X(effectsPixmapNormal, EffectsPixmapNormal)                                                         \
    X(effectsPixmapHover, EffectsPixmapHover)                                                           \
    X(speedIndicatorPixmap, SpeedIndicatorPixmap)                                                       \
    X(stabilizationIndicatorPixmap, StabilizationIndicatorPixmap)                                       \
    X(lostStabFileIndicatorPixmap, LostStabFileIndicatorPixmap)

// What every timeline item and the scene read their colours, pictures, font and metrics from:
// the values above and the invitation picture. The timeline view is the one implementation; the
// application's style sheet sets its values, which hold nothing until then (invalid colours,
// null pictures, 0).
class TimelineStyle
{
public:
#define PELORIN_TIMELINE_STYLE_GETTER(Type, getter, Name) virtual Type getter() const = 0;
    PELORIN_TIMELINE_STYLE_VALUES(PELORIN_TIMELINE_STYLE_GETTER)
#undef PELORIN_TIMELINE_STYLE_GETTER
#define PELORIN_TIMELINE_STYLE_PICTURE_GETTER(getter, Name) virtual QPixmap getter() const = 0;
    PELORIN_TIMELINE_STYLE_PICTURES(PELORIN_TIMELINE_STYLE_PICTURE_GETTER)
#undef PELORIN_TIMELINE_STYLE_PICTURE_GETTER

    // The picture shown on an empty timeline; null when none is set.
    virtual QPixmap invitationPixmap() const = 0;

protected:
    // Readers hold the style by pointer and never delete it through this class.
    ~TimelineStyle() = default;
};
