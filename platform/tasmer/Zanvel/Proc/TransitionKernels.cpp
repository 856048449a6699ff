/*
 * Ties each settings class to the functions that draw its transition, so that callers handle all
 * kinds through base-class settings and plain function pointers. Small templates wrap the typed
 * kernel functions, and the table holds one entry for each kind, found by class id. A renderer
 * joins one entry with its own copy of the settings and a threshold map: settings first, then
 * prepare() for the frame size, then the rows. Which pointers of the entry are null decides
 * whether a map is built and how the rows are drawn.
 */
#include "Zanvel/Proc/TransitionKernels.h"

#include "Zanvel/Proc/EffectTransition.h"
#include "Zanvel/Proc/Kernels/Faces.h"
#include "Zanvel/Proc/Kernels/Patterns.h"
#include "Zanvel/Proc/Kernels/PushesAndSlides.h"
#include "Zanvel/Proc/Kernels/Warps.h"
#include "Zanvel/Proc/Kernels/Wipes.h"

namespace Zanvel {
namespace Proc {
namespace {

// The cast is not checked, so `settings` has to be a SettingsClass object. The copy is made as
// exactly that class, whatever the base reference says.
template <class SettingsClass>
std::unique_ptr<SettingsTransition> copyAs(SettingsTransition const* settings)
{
    if (settings == nullptr)
        return std::make_unique<SettingsClass>();
    return std::make_unique<SettingsClass>(static_cast<SettingsClass const&>(*settings));
}

template <class SettingsClass>
boost::intrusive_ptr<IEffect> createAs(TransitionKernel const& kernel)
{
    return new EffectTransition<SettingsClass>(kernel);
}

// The kernel function is a template argument, not a stored value, so each instantiation is an
// ordinary function whose address fits the table's pointer type. The same holds for the two draw
// wrappers below.
template <class SettingsClass, void (*build)(SettingsClass const&, Kernels::ThresholdMap&)>
void buildAs(SettingsTransition const& settings, Kernels::ThresholdMap& map)
{
    build(static_cast<SettingsClass const&>(settings), map);
}

template <class SettingsClass, void (*draw)(SettingsClass const&, Kernels::TransitionFrames const&, Kernels::RowRange)>
void drawAs(SettingsTransition const& settings, Kernels::TransitionFrames const& frames, Kernels::RowRange rows)
{
    draw(static_cast<SettingsClass const&>(settings), frames, rows);
}

template <class SettingsClass,
          void (*draw)(SettingsClass const&, Kernels::TransitionFrames const&, Kernels::ThresholdMap const&,
                       Kernels::RowRange)>
void drawWithMapAs(SettingsTransition const& settings, Kernels::TransitionFrames const& frames,
                   Kernels::ThresholdMap const& map, Kernels::RowRange rows)
{
    draw(static_cast<SettingsClass const&>(settings), frames, map, rows);
}

// Both draw pointers stay null, which makes render() mix the two pictures by the map. The values
// here and in the two functions below follow the order of the fields in TransitionKernel.
template <class SettingsClass, void (*build)(SettingsClass const&, Kernels::ThresholdMap&)>
TransitionKernel thresholdKernel()
{
    return TransitionKernel{&SettingsClass::CLASS_ID, &copyAs<SettingsClass>, &buildAs<SettingsClass, build>, nullptr,
                            nullptr, &createAs<SettingsClass>};
}

// Without a build function prepare() returns at once, and the renderer's map stays unused.
template <class SettingsClass, void (*draw)(SettingsClass const&, Kernels::TransitionFrames const&, Kernels::RowRange)>
TransitionKernel drawingKernel()
{
    return TransitionKernel{&SettingsClass::CLASS_ID, &copyAs<SettingsClass>, nullptr, &drawAs<SettingsClass, draw>,
                            nullptr, &createAs<SettingsClass>};
}

// `draw` stays null, since this kernel's function takes the map as a further argument and so goes
// into `drawWithMap`.
template <class SettingsClass, void (*build)(SettingsClass const&, Kernels::ThresholdMap&),
          void (*draw)(SettingsClass const&, Kernels::TransitionFrames const&, Kernels::ThresholdMap const&,
                       Kernels::RowRange)>
TransitionKernel mappedDrawingKernel()
{
    return TransitionKernel{&SettingsClass::CLASS_ID, &copyAs<SettingsClass>, &buildAs<SettingsClass, build>, nullptr,
                            &drawWithMapAs<SettingsClass, draw>, &createAs<SettingsClass>};
}

} // namespace

std::vector<TransitionKernel> const& TransitionKernelTable()
{
    // Built on the first call, which C++ guards against several threads arriving at once, and
    // constant from then on. Pointers and references to its entries therefore stay valid, and
    // FindTransitionKernel() and the renderers depend on that. A new transition needs one entry
    // here to be found.
    static std::vector<TransitionKernel> const table = {
        drawingKernel<SettingsTransitionFadeInFadeOut, &Kernels::drawFadeInFadeOut>(),
        drawingKernel<SettingsTransitionCrossfade, &Kernels::drawCrossfade>(),
        drawingKernel<SettingsTransitionKenBurns, &Kernels::drawKenBurns>(),
        drawingKernel<SettingsTransitionBlur, &Kernels::drawBlur>(),
        drawingKernel<SettingsTransitionOrigamiPleats, &Kernels::drawOrigamiPleats>(),
        drawingKernel<SettingsTransitionOrigamiValley, &Kernels::drawOrigamiValley>(),
        drawingKernel<SettingsTransitionOrigamiFlips, &Kernels::drawOrigamiFlips>(),
        drawingKernel<SettingsTransitionSmear, &Kernels::drawSmear>(),
        thresholdKernel<SettingsTransitionBarnDoor, &Kernels::buildBarnDoor>(),
        thresholdKernel<SettingsTransitionCircle, &Kernels::buildCircle>(),
        drawingKernel<SettingsTransitionSlidingDoor, &Kernels::drawSlidingDoor>(),
        drawingKernel<SettingsTransitionSlide, &Kernels::drawSlide>(),
        thresholdKernel<SettingsTransitionRadial, &Kernels::buildRadial>(),
        thresholdKernel<SettingsTransitionWipe, &Kernels::buildWipe>(),
        thresholdKernel<SettingsTransitionMatrix, &Kernels::buildMatrix>(),
        drawingKernel<SettingsTransitionRipple, &Kernels::drawRipple>(),
        thresholdKernel<SettingsTransitionSnake, &Kernels::buildSnake>(),
        drawingKernel<SettingsTransitionZoom, &Kernels::drawZoom>(),
        drawingKernel<SettingsTransitionScale, &Kernels::drawScale>(),
        thresholdKernel<SettingsTransitionBlinds, &Kernels::buildBlinds>(),
        drawingKernel<SettingsTransitionPush, &Kernels::drawPush>(),
        drawingKernel<SettingsTransitionLens, &Kernels::drawLens>(),
        drawingKernel<SettingsTransitionSpiral, &Kernels::drawSpiral>(),
        thresholdKernel<SettingsTransitionDisintegrate, &Kernels::buildDisintegrate>(),
        drawingKernel<SettingsTransitionShatter, &Kernels::drawShatter>(),
        drawingKernel<SettingsTransitionRippleSmooth, &Kernels::drawRippleSmooth>(),
        mappedDrawingKernel<SettingsTransitionPinwheel, &Kernels::buildPinwheel, &Kernels::drawPinwheel>(),
        drawingKernel<SettingsTransitionWaterbrush, &Kernels::drawWaterbrush>(),
        drawingKernel<SettingsTransitionRoll, &Kernels::drawRoll>(),
        drawingKernel<SettingsTransitionTwist, &Kernels::drawTwist>(),
        drawingKernel<SettingsTransitionPageturn, &Kernels::drawPageturn>(),
        thresholdKernel<SettingsTransitionCross, &Kernels::buildCross>(),
        thresholdKernel<SettingsTransitionPieces, &Kernels::buildPieces>(),
        drawingKernel<SettingsTransitionPixels, &Kernels::drawPixels>(),
        drawingKernel<SettingsTransitionFlash, &Kernels::drawFlash>(),
        drawingKernel<SettingsTransitionSpin, &Kernels::drawSpin>(),
        drawingKernel<SettingsTransitionCube, &Kernels::drawCube>(),
        thresholdKernel<SettingsTransitionPuzzle, &Kernels::buildPuzzle>(),
        thresholdKernel<SettingsTransitionMosaic, &Kernels::buildMosaic>(),
    };
    return table;
}

TransitionKernel const* FindTransitionKernel(std::string const& classId)
{
    // Has to loop by reference: the address returned below must be that of the table's entry, not
    // of a copy that ends with the loop.
    for (TransitionKernel const& kernel : TransitionKernelTable()) {
        // Compares the text of the ids, not their addresses, so an id from any string matches.
        if (*kernel.classId == classId)
            return &kernel;
    }
    return nullptr;
}

// Keeps a reference to the kernel, which must outlive the renderer, as the table's entries do.
// Copying from null gives default settings, so drawing finds settings even if setSettings() is
// never called.
TransitionRenderer::TransitionRenderer(TransitionKernel const& kernel)
    : m_kernel(kernel)
    , m_settings(kernel.copySettings(nullptr))
{
}

void TransitionRenderer::setSettings(SettingsTransition const& settings)
{
    m_settings = m_kernel.copySettings(&settings);
    // Thresholds made from the old settings must go, because prepare() compares sizes only and
    // would not notice the change. prepare() is due again before rows are drawn singly.
    m_map = Kernels::ThresholdMap();
}

// Two frames of 1920x1080 in a row build the map once, and a following one of 1280x720 builds it
// anew. This changes the map, so it has to be finished before threads start to draw rows.
void TransitionRenderer::prepare(int width, int height)
{
    if (m_kernel.buildThresholds == nullptr || (m_map.width == width && m_map.height == height))
        return;
    // Comes before the build, since the build function gets no size but that of the map.
    m_map.resize(width, height);
    m_kernel.buildThresholds(*m_settings, m_map);
}

void TransitionRenderer::render(Kernels::TransitionFrames const& frames)
{
    prepare(frames.out.width, frames.out.height);
    render(frames, Kernels::RowRange{0, frames.out.height});
}

// Reads the settings and the map without changing them. It does not check the map's size against
// the frame.
void TransitionRenderer::render(Kernels::TransitionFrames const& frames, Kernels::RowRange rows) const
{
    if (m_kernel.drawWithMap != nullptr)
        m_kernel.drawWithMap(*m_settings, frames, m_map, rows);
    else if (m_kernel.draw != nullptr)
        m_kernel.draw(*m_settings, frames, rows);
    else
        Kernels::mixByThresholds(frames, m_map, rows);
}

} // namespace Proc
} // namespace Zanvel
