#pragma once

#include <QLabel>

// A label that keeps its full text, shows it elided to its width (the full text as tool tip)
// and can report clicks.
class ZLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString originalText READ originalText WRITE setOriginalText NOTIFY originalTextChanged)
    Q_PROPERTY(bool eliding READ isEliding WRITE setEliding)
    Q_PROPERTY(bool clickable READ isClickable WRITE setClickable)

public:
    // The name of the clickable property.
    static char const* const CLICKABLE;

    explicit ZLabel(QWidget* parent = nullptr);

    // The full text, without the direction marks that keep it left to right.
    QString originalText() const;
    void setOriginalText(QString const& text);
    bool isEliding() const { return m_eliding; }
    void setEliding(bool eliding);
    bool isClickable() const { return m_clickable; }
    void setClickable(bool clickable);

    // Shows the full text, elided to the label's width when eliding.
    void UpdateViewText();

signals:
    void originalTextChanged(QString text);
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_storedText;
    QString m_shownText;
    bool m_eliding = true;
    bool m_clickable = true;
};
