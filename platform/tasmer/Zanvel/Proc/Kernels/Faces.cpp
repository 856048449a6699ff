/*
 * Draws the transitions that move whole pictures or parts of them as flat four-cornered faces.
 * Each draw function clamps the progress, turns it into angles, places and brightness, and builds
 * faces that tie a part of a picture to four points on the screen. Points in space use output
 * pixels, with y running down and z away from the viewer, and are projected as the face is built.
 * The finished faces go to drawFacesOver, or one by one to drawFace, with the row range to fill.
 * Nothing is kept between calls, so a frame follows from its settings, pictures and progress.
 */
#include "Zanvel/Proc/Kernels/Faces.h"

#include "Zanvel/Proc/Kernels/FaceRenderer.h"
#include "Zanvel/Proc/Kernels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zanvel {
namespace Proc {
    namespace Kernels {
        namespace {

            // Caps pleats and flaps alike. It is unsigned because std::clamp needs the same type
            // as the setting it limits.
            unsigned constexpr kMaxFolds = 32;
            // Limits the columns only. The rows follow from the picture's proportions and can be
            // more: 32 columns on 1080 by 1920 give 57 rows.
            unsigned constexpr kMaxShatterColumns = 32;
            // The curl covers half a turn, so each strip spans 180 / 24 = 7.5 degrees.
            int constexpr kRollStrips = 24;

            // A face's shade is on the same scale as the mixing weights, so brightness goes
            // through the same conversion.
            int shadeOf(double brightness)
            {
                return weightOf(brightness);
            }

            // A face over the picture part, its corners given in space.
            Face spaceFace(TransitionFrames const& frames, FrameView const& picture, double left, double top,
                           double right, double bottom, std::array<SpacePoint, 4> const& corners, double brightness)
            {
                Face face;
                // The face keeps a pointer, so the picture's view must live until the face is
                // drawn. The callers here pass views held in the frames.
                face.picture = &picture;
                face.left = left;
                face.top = top;
                face.right = right;
                face.bottom = bottom;
                // Corners run upper left, upper right, lower right, lower left of the picture
                // part. The same index must mean the same corner in both, or the picture is
                // twisted on the face.
                for (std::size_t index = 0; index < corners.size(); ++index)
                    face.corners[index] = project(corners[index], frames.out.width, frames.out.height);
                face.shade = shadeOf(brightness);
                return face;
            }

            // A vertical strip of a picture from column `left` to `right` whose left and right edges stand
            // at the given places in space (x, z), over the picture's full height.
            Face standingStrip(TransitionFrames const& frames, FrameView const& picture, double left, double right,
                               double x0, double z0, double x1, double z1, double brightness)
            {
                // The output's height serves both as the picture's lower edge and as the strip's
                // height in space, so the pictures are taken to have the output's size.
                double const height = frames.out.height;
                return spaceFace(frames, picture, left, 0.0, right, height,
                                 {SpacePoint {x0, 0.0, z0}, SpacePoint {x1, 0.0, z1}, SpacePoint {x1, height, z1},
                                  SpacePoint {x0, height, z0}},
                                 brightness);
            }

            // A face of the whole picture turned by `angle`, scaled by `scale` and moved by (dx, dy) in the
            // screen plane, about the point (cx, cy).
            Face planeFace(FrameView const& picture, double left, double top, double right, double bottom, double cx,
                           double cy, double angle, double scale, double dx, double dy)
            {
                Face face;
                face.picture = &picture;
                face.left = left;
                face.top = top;
                face.right = right;
                face.bottom = bottom;
                // The scale is folded into the sine and cosine, so one rotation also shrinks the
                // face. At scale 0 all four corners fall on (cx + dx, cy + dy).
                double const c = std::cos(angle) * scale;
                double const s = std::sin(angle) * scale;
                ScreenPoint const corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
                for (std::size_t index = 0; index < 4; ++index) {
                    // Offsets are taken from the centre so that it stays put under turn and scale.
                    // As y runs down, a positive angle turns clockwise: at a quarter turn and
                    // scale 1, offset (100, 0) becomes (0, 100).
                    double const px = corners[index].x - cx;
                    double const py = corners[index].y - cy;
                    face.corners[index] = ScreenPoint {cx + px * c - py * s + dx, cy + px * s + py * c + dy};
                }
                return face;
            }

            // A face drawn from behind shows its picture mirrored, with the corners in drawing order.
            Face backOf(Face face)
            {
                // Edges and corners must be swapped together. Each picture corner then stays at
                // its place on the screen and only the drawing order of the corners reverses.
                // Afterwards `left` can be greater than `right`.
                std::swap(face.left, face.right);
                std::swap(face.corners[0], face.corners[1]);
                std::swap(face.corners[2], face.corners[3]);
                return face;
            }

            // Progress outside 0 .. 1 is held at the nearer end, so the angles and scales below
            // stay within their ranges.
            double progressOf(TransitionFrames const& frames)
            {
                return std::clamp(frames.progress, 0.0, 1.0);
            }

        } // namespace

        // Turns the cube by a quarter: the outgoing picture is its front, the incoming one the
        // side that follows on the right.
        void drawCube(SettingsTransitionCube const&, TransitionFrames const& frames, RowRange rows)
        {
            double const width = frames.out.width;
            double const height = frames.out.height;
            double const half = width / 2.0;
            double const angle = progressOf(frames) * kPi / 2.0;
            double const c = std::cos(angle);
            double const s = std::sin(angle);
            // The cube turns about its vertical axis, half a width behind the screen.
            auto const turned = [&](double x, double z, double y) {
                // At angle 0 the front's edges land on x = 0 and x = width at depth 0, so it fills
                // the screen; at a quarter turn the side does. Halfway, the edge they share stands
                // at x = half and z = -0.21 widths, in front of the screen.
                return SpacePoint {half + x * c + z * s, y, half - x * s + z * c};
            };
            Face const front = spaceFace(frames, frames.from, 0, 0, width, height,
                                         {turned(-half, -half, 0), turned(half, -half, 0), turned(half, -half, height),
                                          turned(-half, -half, height)},
                                         1.0 - 0.4 * s);
            // The side brightens from 0.6 to 1.0 while the front dims from 1.0 to 0.6, so the
            // picture that fills the screen at either end is unshaded.
            Face const side = spaceFace(frames, frames.to, 0, 0, width, height,
                                        {turned(half, -half, 0), turned(half, half, 0), turned(half, half, height),
                                         turned(half, -half, height)},
                                        1.0 - 0.4 * c);
            drawFacesOver(frames, rows, nullptr, {front, side});
        }

        // One picture makes a full turn about the screen's centre while it shrinks to nothing, or
        // does the same backwards, over the other picture.
        void drawSpin(SettingsTransitionSpin const& settings, TransitionFrames const& frames, RowRange rows)
        {
            double const width = frames.out.width;
            double const height = frames.out.height;
            double const progress = progressOf(frames);
            // Mode 1 brings the incoming picture in; every other value sends the outgoing one
            // away.
            bool const spinningOut = settings.mode != 1;
            // The incoming picture runs the same path in reverse: at progress 0.25 its share is
            // 0.75, so it is turned 270 degrees at a quarter of its size, and it ends upright and
            // full.
            double const share = spinningOut ? progress : 1.0 - progress;
            FrameView const& spinning = spinningOut ? frames.from : frames.to;
            drawFacesOver(frames, rows, spinningOut ? &frames.to : &frames.from,
                          {planeFace(spinning, 0, 0, width, height, width / 2.0, height / 2.0, share * 2.0 * kPi,
                                     1.0 - share, 0, 0)});
        }

        void drawOrigamiValley(SettingsTransitionOrigamiValley const&, TransitionFrames const& frames, RowRange rows)
        {
            double const width = frames.out.width;
            double const half = width / 2.0;
            double const angle = progressOf(frames) * kPi / 2.0;
            // The middle line stays on the screen while the outer edges move inwards and back.
            // With a width of 1000 and an angle of 60 degrees they stand at x = 250 and 750, 433
            // deep. At 90 degrees both halves are edge-on and only the incoming picture is left.
            double const reach = half * std::cos(angle);
            double const depth = half * std::sin(angle);
            double const brightness = 1.0 - 0.5 * std::sin(angle);
            // Both halves turn away about the middle line, like a book that closes behind the screen.
            drawFacesOver(frames, rows, &frames.to,
                          {standingStrip(frames, frames.from, 0, half, half - reach, depth, half, 0, brightness),
                           standingStrip(frames, frames.from, half, width, half, 0, half + reach, depth, brightness)});
        }

        void drawOrigamiPleats(SettingsTransitionOrigamiPleats const& settings, TransitionFrames const& frames,
                               RowRange rows)
        {
            double const width = frames.out.width;
            // A setting of 0 becomes one pleat, which keeps the division below valid.
            unsigned const pleats = std::clamp(settings.GetNum(), 1u, kMaxFolds);
            double const pleat = width / pleats;
            double const angle = progressOf(frames) * kPi / 2.0;
            // The width a pleat still takes up in x once it is tilted. For 1000 pixels, 4 pleats
            // and progress 0.5 it is 250 * 0.707 = 177, so a stack gathered at the right starts at
            // 1000 - 707 = 293.
            double const shown = pleat * std::cos(angle);
            // The folded stack also flattens, so that nothing of it is left at the end.
            double const depth = pleat * std::sin(angle) * (1.0 - progressOf(frames));
            bool const toTheRight = settings.GetDir() == SettingsTransitionOrigamiPleats::RIGHT;
            // The pleats gather at one side; every other pleat leans the other way.
            double const start = toTheRight ? width - pleats * shown : 0.0;
            std::vector<Face> faces;
            for (unsigned index = 0; index < pleats; ++index) {
                double const x0 = start + index * shown;
                bool const leaning = index % 2 == 1;
                // Even pleats run from depth 0 back to `depth` and odd ones return to 0, so
                // neighbours meet at the same depth and the paper has no gaps.
                double const z0 = leaning ? depth : 0.0;
                double const z1 = leaning ? 0.0 : depth;
                // Each strip shows its unfolded part of the picture, squeezed into the narrower
                // `shown`. Only the odd pleats darken, down to half, which makes the folds
                // visible.
                faces.push_back(standingStrip(frames, frames.from, index * pleat, (index + 1) * pleat, x0, z0,
                                              x0 + shown, z1, leaning ? 1.0 - 0.5 * std::sin(angle) : 1.0));
            }
            drawFacesOver(frames, rows, &frames.to, faces);
        }

        // Cuts the picture into upright flaps that each turn over to show the matching part of the
        // incoming picture.
        void drawOrigamiFlips(SettingsTransitionOrigamiFlips const& settings, TransitionFrames const& frames,
                              RowRange rows)
        {
            double const width = frames.out.width;
            unsigned const flaps = std::clamp(settings.GetNum(), 1u, kMaxFolds);
            double const flap = width / flaps;
            double const progress = progressOf(frames);
            // The part of the progress over which the starts are spread; each flap turns during
            // the remaining 0.7. Of four flaps the first turns from 0 to 0.7 and the last from
            // 0.225 to 0.925, so all are done before the end.
            double const stagger = 0.3;
            std::vector<Face> faces;
            for (unsigned index = 0; index < flaps; ++index) {
                // The flaps turn one after the other, each half a turn about its own middle.
                double const share = std::clamp((progress - stagger * index / flaps) / (1.0 - stagger), 0.0, 1.0);
                double const angle = share * kPi;
                bool const backShows = angle > kPi / 2.0;
                // Past upright the angle is taken from the back, so the incoming picture is laid
                // on unmirrored. 135 degrees becomes -45: the strip lies in the same plane, but
                // its cosine is positive and its left edge stays left.
                double const facing = backShows ? angle - kPi : angle;
                double const middle = (index + 0.5) * flap;
                double const reach = flap / 2.0 * std::cos(facing);
                double const depth = flap / 2.0 * std::sin(facing);
                FrameView const& picture = backShows ? frames.to : frames.from;
                // The near edge changes sides with the sign of `depth`. The brightness takes the
                // absolute sine because `facing` is negative in the second half; it dips to 0.6
                // when the flap is upright.
                faces.push_back(standingStrip(frames, picture, index * flap, (index + 1) * flap, middle - reach,
                                              -depth, middle + reach, depth,
                                              1.0 - 0.4 * std::abs(std::sin(facing))));
            }
            drawFacesOver(frames, rows, nullptr, faces);
        }

        // Swings the outgoing picture about its left or right edge, with the incoming picture
        // behind it.
        void drawPageturn(SettingsTransitionPageturn const& settings, TransitionFrames const& frames, RowRange rows)
        {
            double const width = frames.out.width;
            double const height = frames.out.height;
            SettingsTransitionPageturn::Direction const direction = settings.GetDir();
            bool const hingeLeft =
                direction == SettingsTransitionPageturn::LEFT_UP || direction == SettingsTransitionPageturn::LEFT_DOWN;
            bool const lifting =
                direction == SettingsTransitionPageturn::LEFT_UP || direction == SettingsTransitionPageturn::RIGHT_UP;
            // The page starts slowly and falls over quickly, so that it is up in the middle.
            double const angle = std::pow(progressOf(frames), 1.5) * kPi;
            double const hinge = hingeLeft ? 0.0 : width;
            // The free edge lies on this side of the hinge at first. After the full half turn it
            // is a whole width beyond the hinge on the other side, so the page has left the
            // output.
            double const outward = hingeLeft ? 1.0 : -1.0;
            // The free edge swings over the hinge towards the viewer; its upper or lower corner leads.
            double const edgeX = hinge + outward * width * std::cos(angle);
            // Negative depth is towards the viewer. Half the width makes the path a flattened arc,
            // so the edge comes no nearer than half a width in front of the screen.
            double const edgeZ = -width * 0.5 * std::sin(angle);
            // The lift is zero at both ends, so the page starts and finishes flat. At upright it
            // is 15 percent of the height.
            double const lift = height * 0.15 * std::sin(angle);
            // Only one corner moves, and always outwards: on a height of 1000 the upper one goes
            // up to -150 or the lower one down to 1150.
            double const topLift = lifting ? -lift : 0.0;
            double const bottomLift = lifting ? 0.0 : lift;
            SpacePoint const hingeTop {hinge, 0.0, 0.0};
            SpacePoint const hingeBottom {hinge, height, 0.0};
            SpacePoint const edgeTop {edgeX, topLift, edgeZ};
            SpacePoint const edgeBottom {edgeX, height + bottomLift, edgeZ};
            double const brightness = 1.0 - 0.35 * std::sin(angle);
            // The hinge is the picture's left edge or its right one, so the two cases differ in
            // which points come first; both keep the order that spaceFace expects.
            Face page = hingeLeft ? spaceFace(frames, frames.from, 0, 0, width, height,
                                              {hingeTop, edgeTop, edgeBottom, hingeBottom}, brightness)
                                  : spaceFace(frames, frames.from, 0, 0, width, height,
                                              {edgeTop, hingeTop, hingeBottom, edgeBottom}, brightness);
            // The angle grows with the 1.5th power of the progress, so the page stands upright at
            // about 0.63, not at 0.5.
            bool const backShows = angle > kPi / 2.0;
            if (!backShows) {
                drawFacesOver(frames, rows, &frames.to, {page});
                return;
            }
            // Past upright the back of the page shows: the outgoing picture seen through the paper in
            // the first style, the incoming one in the second.
            Face back = backOf(page);
            if (settings.GetType() == SettingsTransitionPageturn::FLAT)
                back.picture = &frames.to;
            // The back has a fixed brightness, replacing the one that backOf copied from the
            // front.
            back.shade = shadeOf(0.6);
            drawFacesOver(frames, rows, &frames.to, {back});
        }

        // Rolls the outgoing picture up, or the incoming one out, as a flat part and a half-turn
        // curl whose meeting line, `front`, moves across the screen.
        void drawRoll(SettingsTransitionRoll const& settings, TransitionFrames const& frames, RowRange rows)
        {
            int const width = frames.out.width;
            int const height = frames.out.height;
            SettingsTransitionRoll::Direction const direction = settings.GetDir();
            bool const unrolling = settings.GetType() == SettingsTransitionRoll::UNROLL;
            bool const across = direction == SettingsTransitionRoll::LEFT || direction == SettingsTransitionRoll::RIGHT;
            double const length = across ? width : height;
            // The size is a percentage of the shorter side: 20 on 1920 by 1080 gives a radius of
            // 216.
            double const radius = std::clamp(settings.GetSize(), 1u, 100u) / 100.0 * std::min(width, height);
            double const progress = progressOf(frames);
            // Positions along the paper run from its flat end; `front` is where the paper leaves the
            // flat and curls up over it.
            double const front = unrolling ? progress * (length + 3.0 * radius) - 3.0 * radius
                                           : length - progress * (length + 3.0 * radius);
            // Rolling up moves `front` from the paper's length down, unrolling moves it up, so
            // opposite directions need mirroring. In both styles the front then travels towards
            // the side that the direction names.
            bool const backwards = unrolling
                ? (direction == SettingsTransitionRoll::LEFT || direction == SettingsTransitionRoll::UP)
                : (direction == SettingsTransitionRoll::RIGHT || direction == SettingsTransitionRoll::DOWN);
            FrameView const& paper = unrolling ? frames.to : frames.from;
            std::vector<Face> faces;
            // A band of the paper from `s0` to `s1` along it, lying at `p0` .. `p1` at depths z0, z1.
            auto const band = [&](double s0, double s1, double p0, double z0, double p1, double z1, double brightness) {
                // Picture positions and places in space are mirrored by the same rule, so flat
                // paper stays where it belongs. On a length of 1000, 100 becomes 900 in both.
                auto const screen = [&](double s) { return backwards ? length - s : s; };
                double const a0 = screen(s0);
                double const a1 = screen(s1);
                double const b0 = screen(p0);
                double const b1 = screen(p1);
                Face face = across
                    ? spaceFace(frames, paper, a0, 0, a1, height,
                                {SpacePoint {b0, 0, z0}, SpacePoint {b1, 0, z1}, SpacePoint {b1, double(height), z1},
                                 SpacePoint {b0, double(height), z0}},
                                brightness)
                    : spaceFace(frames, paper, 0, a0, width, a1,
                                {SpacePoint {0, b0, z0}, SpacePoint {double(width), b0, z0},
                                 SpacePoint {double(width), b1, z1}, SpacePoint {0, b1, z1}},
                                brightness);
                // Whichever side of the band faces the viewer is drawn.
                faces.push_back(face);
                // Mirroring reverses the corners' order, and so does the curl beyond its quarter
                // turn, so neither face alone would do for all bands.
                faces.push_back(backOf(face));
            };
            // The front travels three radii past the paper's start so that the curl can leave the
            // screen too; there it is negative and no flat part is left.
            double const flatEnd = std::clamp(front, 0.0, length);
            if (flatEnd > 0.0)
                band(0.0, flatEnd, 0.0, 0.0, flatEnd, 0.0, 1.0);
            // The curl: the paper past the front wraps round a cylinder lying on the flat part.
            double const step = kPi / kRollStrips;
            for (int strip = 0; strip < kRollStrips; ++strip) {
                double const a0 = strip * step;
                double const a1 = a0 + step;
                // Paper is used up by arc length, radius times angle, so the picture keeps its
                // scale along the curl.
                double const s0 = front + radius * a0;
                double const s1 = front + radius * a1;
                // Strips wholly off the paper are left out. With the front at the paper's full
                // length this drops the whole curl, and the picture lies flat.
                if (s1 <= 0.0 || s0 >= length)
                    continue;
                // The curl bulges back over the flat part when rolling up and ahead of the front
                // when unrolling. It is one radius out at 90 degrees and back at the front at 180.
                double const p0 = front - radius * std::sin(a0) * (unrolling ? -1.0 : 1.0);
                double const p1 = front - radius * std::sin(a1) * (unrolling ? -1.0 : 1.0);
                // Only the picture part is cut to the paper's ends; the strip keeps its full place
                // on the cylinder. Depth goes from 0 to two radii towards the viewer, and
                // brightness, taken at the strip's middle, from about 1.0 to 0.5.
                band(std::max(s0, 0.0), std::min(s1, length), p0, -radius * (1.0 - std::cos(a0)), p1,
                     -radius * (1.0 - std::cos(a1)), 0.75 + 0.25 * std::cos(a0 + step / 2.0));
            }
            drawFacesOver(frames, rows, unrolling ? &frames.from : &frames.to, faces);
        }

        void drawShatter(SettingsTransitionShatter const& settings, TransitionFrames const& frames, RowRange rows)
        {
            double const width = frames.out.width;
            double const height = frames.out.height;
            auto const columns = static_cast<int>(std::clamp(settings.GetNum(), 1u, kMaxShatterColumns));
            // Chosen to make the pieces nearly square: 10 columns on 1920 by 1080 give 5.6, so 6
            // rows of 192 by 180. A very flat picture would round to no rows, hence the minimum of
            // 1.
            int const pieceRows = std::max(1, static_cast<int>(std::lround(columns * height / std::max(width, 1.0))));
            double const pieceWidth = width / columns;
            double const pieceHeight = height / pieceRows;
            double const progress = progressOf(frames);
            SettingsTransitionShatter::Direction const direction = settings.GetDir();
            // This must come first, because the pieces are then drawn one by one over it.
            fillBackground(frames, rows, &frames.to);
            for (int row = 0; row < pieceRows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    // The number depends only on the place in the grid. It has to be the same in
                    // every frame and row range, or a piece would jump about or break where two
                    // ranges meet.
                    auto const piece = static_cast<std::uint32_t>(row * columns + column);
                    double const left = column * pieceWidth;
                    double const top = row * pieceHeight;
                    double const cx = left + pieceWidth / 2.0;
                    double const cy = top + pieceHeight / 2.0;
                    // Each piece flies its own fixed way, turns and shrinks away.
                    double dx = (cx - width / 2.0) / width;
                    // The offset from the centre, -0.5 .. 0.5 of the picture, gives the way: outer
                    // pieces fly farthest and one at the very centre only turns and shrinks.
                    double dy = (cy - height / 2.0) / height;
                    // Upwards and downwards replace the vertical way by a full height for all
                    // pieces and keep a little sideways spread; other directions fly outwards from
                    // the centre.
                    if (direction == SettingsTransitionShatter::UP) {
                        dx *= 0.3;
                        dy = -1.0;
                    } else if (direction == SettingsTransitionShatter::DOWN) {
                        dx *= 0.3;
                        dy = 1.0;
                    }
                    // The squared progress makes the pieces start slowly. With a hash of 0.5 the
                    // factor is 1.0, so at half progress an upward piece has risen a quarter of
                    // the height.
                    double const speed = (0.6 + 0.8 * hashUnit(piece, 0x5A1u)) * progress * progress;
                    // Taking off 0.5 lets pieces turn either way: a hash of 0.75 gives half a turn
                    // clockwise by the end, 0.25 half a turn the other way. The second constant
                    // differs so that spin is drawn apart from speed.
                    double const spin = (hashUnit(piece, 0x5A2u) - 0.5) * 4.0 * kPi * progress;
                    // The scale reaches 0 with the progress at 1, so every piece shrinks to a
                    // point and the incoming picture is left.
                    drawFace(frames, rows,
                             planeFace(frames.from, left, top, left + pieceWidth, top + pieceHeight, cx, cy, spin,
                                       1.0 - progress, dx * speed * width, dy * speed * height));
                }
            }
        }

    } // namespace Kernels
} // namespace Proc
} // namespace Zanvel
