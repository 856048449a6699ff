/*
 * States the content of every stock title as lists of text and picture items. Small helpers turn a
 * line of numbers into a complete item: the markup and the transform come from the markup
 * functions, and the remaining fields are set directly. items() builds its list anew on each call,
 * which includes reading the SVG files, and the base class copies the result into the preset in
 * the same order. Script ids are literals of their own, so changing a title's id in Presets.cpp
 * leaves its script id as it was.
 */
#include "Title/StockPresets.h"

#include "Title/Markup.h"

#include <QStringList>

namespace Overlay {
namespace {

    // Colours are written as 0xAARRGGBB: yellow has full alpha, red and green and no blue.
    unsigned int const white = 0xffffffffu;
    unsigned int const black = 0xff000000u;
    unsigned int const yellow = 0xffffff00u;
    unsigned int const red = 0xffff0000u;
    // Shrinks every stock text, so the font sizes in the lists below are larger than they appear:
    // 120 comes out as 75, and 50 as 31.25.
    double const textScale = 0.625;
    // The name of a script called "Empty", not an empty string.
    std::string const emptyScript = "Empty";

    // The common base of both item kinds. Fields not set here or by the callers keep the defaults
    // of Item.
    Item stockItem(int type, std::string const& text, Types::Transform const& transform)
    {
        Item item;
        item.type = type;
        item.text = text;
        item.transform = transform;
        item.editTime = 1.0;
        return item;
    }

    // A picture of the stock SVG folder; its adjustable elements take `outline` once enabled.
    Item stockSvg(char const* file, double x, double y, double scale, unsigned int outline)
    {
        // A file that cannot be read leaves the item in the list with empty text, which is what
        // the preview maker tests for. The same scale goes to both axes, so pictures keep their
        // proportions.
        Item item = stockItem(Item::SvgType, createSvgText(QString::fromLatin1(file)),
                              createItemTransform(x, y, scale, scale, 0));
        item.outline.color = outline;
        return item;
    }

    // The numbers of one text element, filled by position in the lists below, so the order of the
    // fields must not change. Size, colour and alignment end up in the markup; the rest goes to
    // the item itself.
    struct StockText
    {
        int size;
        unsigned int colour;
        TextAlignTypes align;
        double x;
        double y;
        char const* role;
        double textWidth;
        // Comes last so that a list can leave it out, which means no rotation.
        double rotation = 0;
    };

    // Expects finished markup, so that one-paragraph and multi-line texts get their placement,
    // role and width in the same way.
    Item stockTextItem(std::string const& markup, StockText const& text)
    {
        Item item = stockItem(Item::TextType, markup, createItemTransform(text.x, text.y, textScale, textScale, text.rotation));
        item.scriptRole = text.role;
        item.textWidth = text.textWidth;
        return item;
    }

    // The same record is used twice: its style fields make the markup here, and its placement
    // fields are applied by stockTextItem().
    Item stockText(char const* sample, StockText const& text)
    {
        return stockTextItem(
            createTitleText(QString::fromUtf8(sample), defaultFont(), text.size, text.colour, 0, text.align), text);
    }

    // Makes a single item from several lines. They share one style, position and role, and
    // therefore stay together as a block.
    Item stockLines(QStringList const& lines, StockText const& text)
    {
        QStringList markup;
        for (QString const& line : lines)
            markup << createTitleLine(line, defaultFont(), text.size, text.colour, 0, text.align);
        return stockTextItem(createTitleMultilineText(markup), text);
    }

    // Works on its own copy of the item, so it can wrap a stockText() call directly inside a list.
    Item withArc(Item item, double arcRadius)
    {
        item.arcRadius = arcRadius;
        return item;
    }

    // Roles are matched as text and contain spaces, unlike the title ids.
    char const* const fadeInOut = "Fade In Out";
    char const* const noRole = "";
    char const* const titleTextHere = "Title text here";

} // namespace

// The one picture title here that lists its text ahead of its picture.
QList<Item> PresetFrame::items() const
{
    return {stockText("TITLE TEXT", {120, white, TextAlignCenter, 337, 298, fadeInOut, 997}),
            stockSvg("Frame.svg", 113, 269, 1.77, white)};
}
std::string PresetFrame::scriptId() const { return "Frame"; }

QList<Item> PresetHeartLabel::items() const
{
    // Both lines belong to one item, unlike the two texts of PresetLabelGeometric, which are
    // placed separately.
    return {stockSvg("HeartLabel.svg", 347, 93, 1.998, white),
            stockLines({QStringLiteral("ALWAYS LOVE"), QStringLiteral("YOU")},
                       {50, white, TextAlignCenter, 390, 246, noRole, 803})};
}
std::string PresetHeartLabel::scriptId() const { return "HeartLabel"; }

QList<Item> PresetDoodleFriendship::items() const
{
    return {stockSvg("DoodleFriendship.svg", 237, 183, 1.998, white),
            stockText("FRIENDSHIP", {80, white, TextAlignCenter, 432, 317, noRole, 707})};
}
std::string PresetDoodleFriendship::scriptId() const { return "DoodleFriendship"; }

QList<Item> PresetRibbonTheEnd::items() const
{
    return {stockSvg("RibbonTheEnd.svg", 193, 292, 1.998, white),
            stockText("The End", {80, black, TextAlignCenter, 473, 311, fadeInOut, 481})};
}
std::string PresetRibbonTheEnd::scriptId() const { return "RibbonTheEnd"; }

QList<Item> PresetLabelGeometric::items() const
{
    return {stockSvg("LabelGeometric.svg", 346, 32, 1.998, white),
            stockText("BE", {80, white, TextAlignCenter, 578, 176, fadeInOut, 185}),
            stockText("HAPPY", {80, white, TextAlignCenter, 523, 457, fadeInOut, 389})};
}
std::string PresetLabelGeometric::scriptId() const { return "LabelGeometric"; }

QList<Item> PresetDiamondLabel::items() const
{
    // The two texts carry arcs of equal size and opposite sign, +1.2 for the one at the top and
    // -1.2 for the one below the middle.
    return {stockSvg("DiamondLabel.svg", 386, 102, 1.998, white),
            withArc(stockText("MY AMAZING SUMMER", {50, white, TextAlignCenter, 345, 90, fadeInOut, 940}), 1.2),
            withArc(stockText("SUB TITLE", {50, white, TextAlignCenter, 373, 400, fadeInOut, 855}), -1.2)};
}
std::string PresetDiamondLabel::scriptId() const { return "DiamondLabel"; }

QList<Item> PresetModernRibbon::items() const
{
    // Only the main text is given an arc; the subtitle keeps the default.
    return {stockSvg("ModernRibbon.svg", 100, 180, 1.998, white),
            withArc(stockText(titleTextHere, {80, black, TextAlignCenter, 75, 250, fadeInOut, 1830}), 3.7),
            stockText("- Subtitle -", {50, white, TextAlignCenter, 450, 390, fadeInOut, 600})};
}
std::string PresetModernRibbon::scriptId() const { return "ModernRibbon"; }

QList<Item> PresetRibbonAndStars::items() const
{
    // The last number is the rotation, which no other stock text sets. 337 degrees is the same as
    // -23, so the text rises to the right when y points down.
    return {stockSvg("RibbonAndStars.svg", 303, 10, 1.332, white),
            stockText("BE HAPPY", {100, black, TextAlignCenter, 469, 405, fadeInOut, 684, 337})};
}
std::string PresetRibbonAndStars::scriptId() const { return "RibbonAndStars"; }

QList<Item> PresetSimpleStars::items() const
{
    return {stockSvg("SimpleStars.svg", 255, 271, 1.998, white),
            stockText("THE END", {80, white, TextAlignCenter, 473, 341, fadeInOut, 528})};
}
std::string PresetSimpleStars::scriptId() const { return "SimpleStars"; }

QList<Item> PresetSunLabel::items() const
{
    // Two pictures make up this label, each with its own scale, and file 2 comes before file 1 in
    // the list. The two names share the same height and width and stand 290 units apart.
    return {stockSvg("SunLabel-2.svg", 415, 140, 1.8, white), stockSvg("SunLabel-1.svg", 337, 45, 2.44, white),
            stockText("ANNA", {60, white, TextAlignCenter, 312, 339, fadeInOut, 600}),
            stockText("TOM", {60, white, TextAlignCenter, 602, 339, fadeInOut, 600})};
}
std::string PresetSunLabel::scriptId() const { return "SunLabel"; }

QList<Item> PresetLine::items() const
{
    return {stockSvg("Line.svg", 229, 322, 1.998, white),
            stockText("Title", {100, white, TextAlignCenter, 539, 218, fadeInOut, 326}),
            stockText("Subtitle", {80, white, TextAlignCenter, 497, 385, fadeInOut, 459})};
}
std::string PresetLine::scriptId() const { return "Line"; }

QList<Item> PresetTvExperts::items() const
{
    // The one picture with a red outline, and the one drawn at its own size. Both texts start at x
    // = 62, with the second 71 units lower.
    return {stockSvg("TV.svg", 34, 544, 1.0, red),
            stockText("Name", {50, white, TextAlignCenter, 62, 546, fadeInOut, 220}),
            stockText("Description", {42, black, TextAlignCenter, 62, 617, fadeInOut, 340})};
}
std::string PresetTvExperts::scriptId() const { return "TvExperts"; }

// Stored with an empty script id; scenes play it as "Empty".
QList<Item> PresetFadeInOut::items() const
{
    return {stockText(titleTextHere, {100, white, TextAlignCenter, 350, 293, fadeInOut, 1015})};
}
std::string PresetFadeInOut::scriptId() const { return std::string(); }

QList<Item> PresetTwoLines::items() const
{
    // The same two sample texts as in PresetLine, with the same sizes and roles, but without a
    // picture and with a slightly different placement.
    return {stockText("Title", {100, white, TextAlignCenter, 574, 251, fadeInOut, 328}),
            stockText("Subtitle", {80, white, TextAlignCenter, 521, 372, fadeInOut, 482})};
}
std::string PresetTwoLines::scriptId() const { return emptyScript; }

// The four roll titles and the typewriter have the same text, style and placement and use the same
// script, so the role is what tells them apart. A change to the layout of one belongs in all five.
QList<Item> PresetRollDown::items() const
{
    return {stockText(titleTextHere, {100, white, TextAlignCenter, 350, 296, "Roll Down", 990})};
}
std::string PresetRollDown::scriptId() const { return emptyScript; }

QList<Item> PresetRollUp::items() const
{
    return {stockText(titleTextHere, {100, white, TextAlignCenter, 350, 296, "Roll Up", 990})};
}
std::string PresetRollUp::scriptId() const { return emptyScript; }

QList<Item> PresetRollLeft::items() const
{
    return {stockText(titleTextHere, {100, white, TextAlignCenter, 350, 296, "Roll Left", 990})};
}
std::string PresetRollLeft::scriptId() const { return emptyScript; }

QList<Item> PresetRollRight::items() const
{
    return {stockText(titleTextHere, {100, white, TextAlignCenter, 350, 296, "Roll Right", 990})};
}
std::string PresetRollRight::scriptId() const { return emptyScript; }

QList<Item> PresetCredits::items() const
{
    // The sample line is repeated three times to show a list of credits. The three lines form one
    // item, and that item has the same role as the title above them.
    QString const line = QStringLiteral("Name Description");
    return {stockText("Title", {100, white, TextAlignCenter, 555, 195, "Roll Up", 343}),
            stockLines({line, line, line}, {80, white, TextAlignCenter, 342, 313, "Roll Up", 1031})};
}
std::string PresetCredits::scriptId() const { return "Credits"; }

QList<Item> PresetOverlap::items() const
{
    // The only texts that are not centred: the title is aligned right and the subtitle left, so
    // that they face each other.
    return {stockText("Title", {120, white, TextAlignRight, 370, 272, noRole, 400}),
            stockText("Subtitle", {100, yellow, TextAlignLeft, 670, 289, noRole, 585})};
}
std::string PresetOverlap::scriptId() const { return "Overlap"; }

QList<Item> PresetDrifting::items() const
{
    // Neither text has a role of its own here, so the script id is what distinguishes this title's
    // animation, as in PresetOverlap.
    return {stockText("Title", {120, white, TextAlignCenter, 541, 205, noRole, 375}),
            stockText("Subtitle", {100, yellow, TextAlignCenter, 489, 333, noRole, 561})};
}
std::string PresetDrifting::scriptId() const { return "Drifting"; }

QList<Item> PresetTypewriter::items() const
{
    return {stockText(titleTextHere, {100, white, TextAlignCenter, 350, 296, "Typewriter", 990})};
}
std::string PresetTypewriter::scriptId() const { return emptyScript; }

// The two zoom titles and the simple text share one layout and one script and differ only in the
// role, as the roll titles do.
QList<Item> PresetZoomOut::items() const
{
    return {stockText(titleTextHere, {100, white, TextAlignCenter, 343, 278, "Zoom Out", 990})};
}
std::string PresetZoomOut::scriptId() const { return emptyScript; }

QList<Item> PresetZoomIn::items() const
{
    return {stockText(titleTextHere, {100, white, TextAlignCenter, 343, 278, "Zoom In", 990})};
}
std::string PresetZoomIn::scriptId() const { return emptyScript; }

QList<Item> PresetSimpleText::items() const
{
    return {stockText(titleTextHere, {100, white, TextAlignCenter, 343, 278, noRole, 990})};
}
std::string PresetSimpleText::scriptId() const { return emptyScript; }

} // namespace Overlay
