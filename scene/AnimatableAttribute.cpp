/*
 * Turns a document time into a place between two neighbouring values and writes the result to the
 * element. apply() asks the subclass for valueForTime(), which gets its place from
 * calculateValues() or straight from progress(). Call setParams() first: with the initial begin
 * and end of 0, progress() is 1 at any time.
 */
#include "AnimatableAttribute.h"

#include <cmath>

AnimatableAttribute::AnimatableAttribute(QDomNode const& element, QDomNode const& root, QString attributeName)
    : AdjustableAttribute(element, root, std::move(attributeName))
{
}

void AnimatableAttribute::setParams(int begin, int end, int repeatCount, bool freeze, CalcModes calcMode)
{
    begin_ = begin;
    end_ = end;
    repeatCount_ = repeatCount;
    freeze_ = freeze;
    calcMode_ = calcMode;
}

double AnimatableAttribute::progress(int time) const
{
    if (end_ <= begin_)
        return 1;
    double p = (double(time) - begin_) / (double(end_) - begin_);
    if (repeatCount_ >= 0 && p > repeatCount_)
        p = repeatCount_;
    // Exactly 1 is kept so that a single run ends on its last value; 2.5 becomes 0.5.
    if (p > 1)
        p -= std::trunc(p);
    return p;
}

void AnimatableAttribute::calculateValues(int time, int& first, int& second, double& fraction) const
{
    // Three values at progress 0.75 give position 1.5: first 1, second 2, fraction 0.5.
    double const position = std::max(count_ - 1, 0) * progress(time);
    first = int(std::floor(position));
    second = int(std::ceil(position));
    fraction = position <= 1 ? position : position - std::trunc(position);
    if (calcMode_ == Discrete)
        fraction = fraction > 0.5 ? 1 : 0;
}

void AnimatableAttribute::apply(QDomNode const& root, int time) const
{
    AdjustableAttribute::apply(root, valueForTime(time));
}
