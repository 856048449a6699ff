#pragma once

#include <QComboBox>
#include <QPointer>

// A combo box whose wheel handling, popup width and eliding can be switched, that can show a
// fixed text in place of the current item, and that can open a widget of the caller's in place
// of its list.
class ZComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool mouseWheelEnabled READ mouseWheelEnabled WRITE setMouseWheelEnabled NOTIFY mouseWheelEnabledChanged)
    Q_PROPERTY(bool widePopupEnabled READ widePopupEnabled WRITE setWidePopupEnabled NOTIFY widePopupEnabledChanged)
    Q_PROPERTY(bool eliding READ isEliding WRITE setEliding NOTIFY elidingChanged)
    Q_PROPERTY(QString displayText READ displayText WRITE setDisplayText NOTIFY displayTextChanged)

public:
    explicit ZComboBox(QWidget* parent = nullptr);

    // Off, the wheel passes to the parent (a scroll area scrolls) instead of changing the item.
    bool mouseWheelEnabled() const { return m_mouseWheelEnabled; }
    void setMouseWheelEnabled(bool enabled);
    // On, the popup list grows to its widest item instead of eliding items.
    bool widePopupEnabled() const { return m_widePopupEnabled; }
    void setWidePopupEnabled(bool enabled);
    // On, a current item wider than the box is shown elided, with its full text as tool tip.
    bool isEliding() const { return m_eliding; }
    void setEliding(bool eliding);
    // Shown in place of the current item when not empty; never elided.
    QString displayText() const { return m_displayText; }
    void setDisplayText(QString const& text);

    // Opened in place of the list, above the box when there is room, else below; not owned.
    void setCustomPopup(QWidget* popup);

    QSize minimumSizeHint() const override;
    void showPopup() override;
    void hidePopup() override;

signals:
    void mouseWheelEnabledChanged();
    void widePopupEnabledChanged();
    void elidingChanged();
    void displayTextChanged();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void installPopupList();
    QRect editFieldRect() const;

    bool m_mouseWheelEnabled = true;
    bool m_widePopupEnabled = true;
    bool m_eliding = true;
    QString m_displayText;
    QPointer<QWidget> m_customPopup;
};
