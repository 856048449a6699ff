#pragma once

#include <QListView>

class ZComboBox;

// The popup list of a ZComboBox. A wide list is at least as wide as its widest item and does
// not elide items.
class AdvancedComboView : public QListView
{
public:
    // `wide` is the combo's widePopupEnabled when the list is made.
    AdvancedComboView(ZComboBox* combo, bool wide);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    QStyleOptionViewItem viewOptions() const override;

private:
    ZComboBox* m_combo;
    bool m_wide;
};
