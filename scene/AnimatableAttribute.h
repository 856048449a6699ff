#pragma once

#include "AdjustableAttribute.h"

// One attribute animated by one SVG animation element: its parsed values, its timing and the
// rule that gives the attribute's value at a document time (ms). Kinds are owned through shared
// pointers.
class AnimatableAttribute : public AdjustableAttribute
{
public:
    enum CalcModes { Discrete = 0, Linear = 1 };

    AnimatableAttribute(QDomNode const& element, QDomNode const& root, QString attributeName);
    virtual ~AnimatableAttribute() = default;

    virtual QString valueForTime(int time) const = 0;

    void setParams(int begin, int end, int repeatCount, bool freeze, CalcModes calcMode);
    bool isApplicable(int time) const { return begin_ <= time && time < end_; }
    bool isApplicableFrozen(int time) const { return time >= end_ && freeze_; }
    int endTime() const { return end_; }

    // The two neighbouring value positions and the share of the second one at `time`.
    void calculateValues(int time, int& first, int& second, double& fraction) const;
    void apply(QDomNode const& root, int time) const;

protected:
    // Progress through the values with repeats: 0 at the begin, 1 at the end; an animation
    // without duration stands at 1 from its begin on.
    double progress(int time) const;

    int count_ = 0;

private:
    bool freeze_ = true;
    int repeatCount_ = 1;
    int begin_ = 0;
    int end_ = 0;
    CalcModes calcMode_ = Linear;
};
