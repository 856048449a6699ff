#pragma once

#include "Edit/AbstractPropertyEditor.h"

#include <QTime>

class QTimeEdit;

// The duration of still images, shown as a time of day counted from midnight.
class DurationEditor : public AbstractPropertyEditor
{
    Q_OBJECT

public:
    DurationEditor(QTimeEdit* timeEdit, ClipAccess& access, QObject* parent);
    ~DurationEditor() override;

    void load() override;
    void apply() override;
    void reset() override;
    void setClips(ClipSet const& clips) override;
    bool validateCache() const override;

    // The time that shows a duration, wrapped around midnight.
    static QTime timeOf(long long milliseconds);

private:
    QTimeEdit* edit;
    QTime cachedTime;
};
