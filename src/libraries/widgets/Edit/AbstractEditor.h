#pragma once

#include <QObject>

// The three commands that bind an editor to its clips: read them into the editor (load), write
// the editor's state to them (apply) and drop that state (reset), given as signals so that
// stages between the controller and the editor can hold them back or add work.
class AbstractEditor : public QObject
{
    Q_OBJECT

public:
    explicit AbstractEditor(QObject* parent = nullptr);
    ~AbstractEditor() override;

signals:
    void load();
    void apply();
    void reset();
};
