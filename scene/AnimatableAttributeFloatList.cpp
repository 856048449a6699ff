/*
 * Splits values into runs of number characters and the text between them, blends the numbers and
 * puts the text back. The constructor takes the separators from the first value alone, then reads
 * the numbers of the values with the same end marker. The number lists must be equally long, since
 * valueForTime() walks two of them with one index; otherwise all values are dropped and the result
 * is empty text.
 */
#include "AnimatableAttributeFloatList.h"

namespace {

// Plus signs and exponent letters count as separators: '1e3' holds the numbers 1 and 3.
bool isNumberCharacter(QChar c)
{
    return c.isDigit() || c == '-' || c == '.';
}

} // namespace

AnimatableAttributeFloatList::AnimatableAttributeFloatList(QDomNode const& element, QDomNode const& root,
                                                           QString attributeName, QStringList values)
    : AnimatableAttribute(element, root, std::move(attributeName))
{
    QString const templateValue = values.isEmpty() ? QString() : values.first().trimmed();
    startsWithNumber_ = !templateValue.isEmpty() && isNumberCharacter(templateValue.front());
    // A run is stored only when the other kind of character follows, so the marker closes the last
    // one: '10,20#' yields 10 and 20, '50%0' yields 50 and '%'. The marker itself is never stored.
    endMarker_ = !templateValue.isEmpty() && isNumberCharacter(templateValue.back()) ? "#" : "0";
    readSeparators(templateValue + endMarker_);

    bool valid = true;
    for (QString const& value : values) {
        std::vector<double> numbers;
        if (!readNumbers(value.trimmed() + endMarker_, numbers)) {
            valid = false;
            break;
        }
        values_.push_back(numbers);
    }
    for (std::vector<double> const& numbers : values_)
        if (numbers.size() != values_.front().size())
            valid = false;
    if (!valid)
        values_.clear();
    count_ = int(values_.size());
}

// Every run of separator characters that a number follows.
void AnimatableAttributeFloatList::readSeparators(QString const& marked)
{
    int start = -1;
    for (int i = 0; i < marked.size(); ++i) {
        bool const numeric = isNumberCharacter(marked[i]);
        if (!numeric && start < 0)
            start = i;
        if (numeric && start >= 0) {
            separators_.push_back(marked.mid(start, i - start));
            start = -1;
        }
    }
}

// Every run of number characters that a separator follows; false when one cannot be read.
bool AnimatableAttributeFloatList::readNumbers(QString const& marked, std::vector<double>& numbers) const
{
    int start = -1;
    for (int i = 0; i < marked.size(); ++i) {
        bool const numeric = isNumberCharacter(marked[i]);
        if (numeric && start < 0)
            start = i;
        if (!numeric && start >= 0) {
            bool ok = false;
            double const number = marked.mid(start, i - start).toDouble(&ok);
            // A lone '-' or '10-20' forms one run that is no number, which rejects the whole
            // animation.
            if (!ok)
                return false;
            numbers.push_back(number);
            start = -1;
        }
    }
    return true;
}

QString AnimatableAttributeFloatList::valueForTime(int time) const
{
    if (values_.empty())
        return QString();
    int first = 0, second = 0;
    double fraction = 0;
    calculateValues(time, first, second, fraction);
    std::vector<double> const& a = values_[first];
    std::vector<double> const& b = values_[second];
    size_t const pieces = separators_.size() + a.size();
    size_t nextNumber = 0, nextSeparator = 0;
    bool number = startsWithNumber_;
    QString text;
    // Numbers and separators alternate from whichever came first; '10,20' to '20,40' at fraction
    // 0.5 gives '15.000,30.000'.
    for (size_t piece = 0; piece < pieces; ++piece, number = !number) {
        if (number && nextNumber < a.size()) {
            text += QString::number(a[nextNumber] + (b[nextNumber] - a[nextNumber]) * fraction, 'f', 3);
            ++nextNumber;
        } else if (!number && nextSeparator < separators_.size()) {
            text += separators_[nextSeparator++];
        }
    }
    return text;
}
