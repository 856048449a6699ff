#pragma once

#include <QStringList>

namespace Zanvel {
namespace App {

// The dynamic properties that mark the controls an action handler takes: a control that
// carries any of them (with any value, an empty one included) is the handler's.
class TagsProvider
{
public:
    virtual ~TagsProvider() = default;

    QStringList const& Tags() const { return m_tags; }

protected:
    void AddTag(QString const& tag) { m_tags.append(tag); }

private:
    QStringList m_tags;
};

} // namespace App
} // namespace Zanvel
