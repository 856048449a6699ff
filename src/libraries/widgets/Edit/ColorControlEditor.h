#pragma once

#include "Edit/AbstractTimelineTool.h"

#include <memory>

class QSlider;

namespace Effect {
class AutoEnhance;
class ManualEnhance;
} // namespace Effect

namespace Ui {
class ColorControlPanel;
} // namespace Ui

// The colour correction of one video or image clip: automatic corrections on the Basic page,
// nine manual values on the Advanced page. The page on which the user made the change decides
// which of the two effects an apply writes; both stand for one another on a clip, so writing
// one replaces the other.
class ColorControlEditor : public AbstractTimelineTool
{
    Q_OBJECT

public:
    explicit ColorControlEditor(QWidget* parent = nullptr);
    ~ColorControlEditor() override;

    void retranslate() override;
    bool isApplied() const override;
    bool canAccept(ClipSet const& clips) const override;

public slots:
    void clear() override;

signals:
    // After every change of page, once the panel took the height of the new page.
    void geometryChanged();

protected:
    void load() override;
    void apply() override;
    void reset() override;

private slots:
    void resolveGamma(double gamma);
    void resolveSaturation(double saturation);
    void onEnableChange(bool enabled);

private:
    enum class Page
    {
        Basic,
        Advanced,
    };

    void connectControls();
    void showPage(Page page);
    // A control of the page changed: the next apply writes that page's effect.
    void changedOn(Page page);

    bool hasSignificantChanges(Timeline::Clip const* clip) const;
    void updateStateAuto(Timeline::Clip const* clip);
    void updateStateManual(Timeline::Clip const* clip);
    void showAutoEffect();
    void showManualEffect();
    void fillAutoEffect(Effect::AutoEnhance* effect) const;
    void fillManualEffect(Effect::ManualEnhance* effect) const;
    void resetAuto();
    void resetManual();
    void applyAuto(Timeline::Clip const* clip);
    void applyManual(Timeline::Clip const* clip);
    template <class T>
    void writePage(Timeline::Clip const* clip, std::unique_ptr<T> written, bool neutral, std::unique_ptr<T>& shown,
                   void (ColorControlEditor::*resetOther)());

    int gammaToValue(double gamma) const;
    double valueToGamma(int value) const;

    std::unique_ptr<Ui::ColorControlPanel> form;
    std::unique_ptr<Effect::AutoEnhance> autoEffect;
    std::unique_ptr<Effect::ManualEnhance> manualEffect;
    Page shownPage = Page::Basic;
    Page changedPage = Page::Basic;
};
