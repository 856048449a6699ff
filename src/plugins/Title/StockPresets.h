/*
 * Gives each stock title its own provider class, so that choosing a title means choosing a type.
 * The classes add no data of their own: what a title states comes from three const overrides, two
 * of them only declared here and the speed answered inline. The overrides are protected, so code
 * holding one of these types cannot call them on it directly and goes through
 * OverlayPresetProvider instead. No class here derives from another, so one title can be changed
 * without touching the rest.
 */
#pragma once

#include "Title/OverlayPresetProvider.h"

// The stock titles, in the order the collection lists them. Each states its fixed script,
// speed and items.
namespace Overlay {

// The override keyword on each member makes the compiler reject the class if the base changes a
// signature, where otherwise a new, unrelated function would appear and the base would never reach
// it. The same pattern holds down to the last class.
class PresetFrame : public OverlayPresetProvider
{
protected:
    // Returns the list by value, so a caller that edits what it receives does not change what the
    // next call returns.
    QList<Item> items() const override;
    std::string scriptId() const override;
    // The value is repeated in each class and not inherited, so changing it here alters this title
    // alone. As the body sits in the header, a change recompiles every source that includes it.
    double scriptSpeed() const override { return 1.0; }
};

class PresetHeartLabel : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetDoodleFriendship : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetRibbonTheEnd : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetLabelGeometric : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetDiamondLabel : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetModernRibbon : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetRibbonAndStars : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetSimpleStars : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetSunLabel : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetLine : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetTvExperts : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetFadeInOut : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetTwoLines : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

// The four roll titles share no base below OverlayPresetProvider, so a change meant for all four
// has to be made in each of them.
class PresetRollDown : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetRollUp : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetRollLeft : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetRollRight : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetCredits : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetOverlap : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetDrifting : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetTypewriter : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

// The zoom-out title stands before the zoom-in one because the sequence follows the collection and
// not the alphabet. A new title goes at the place it takes in that list.
class PresetZoomOut : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

class PresetZoomIn : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

// Closes the list. Like the classes above it declares no constructor, so it is created in whatever
// way the base class allows.
class PresetSimpleText : public OverlayPresetProvider
{
protected:
    QList<Item> items() const override;
    std::string scriptId() const override;
    double scriptSpeed() const override { return 1.0; }
};

} // namespace Overlay
