#pragma once

#include <QSet>
#include <QWidget>

class QCheckBox;
class Ui_AccelerationSettingsWidget;

// Two boxes that switch the Intel hardware and software video acceleration on or off for both
// decoding and encoding. A box shows how far its accelerator is switched on in the media core's
// policies; the boxes the user changed are written into both policies, stored in the settings
// and handed back to the media core when the widget goes, whatever button closed its dialog.
// Rows of accelerators that are not there stay hidden, and so does the widget itself.
class AccelerationSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AccelerationSettingsWidget(QWidget* parent = nullptr);
    ~AccelerationSettingsWidget() override;

public slots:
    void markAccelerationAsDirty(QWidget* box);

private slots:
    void openLearnMore();

private:
    void showAccelerator(QCheckBox* box, QWidget* label, QWidget* picture);
    void writePolicies();

    Ui_AccelerationSettingsWidget* ui;
    QSet<QCheckBox*> dirtyBoxes;
};
