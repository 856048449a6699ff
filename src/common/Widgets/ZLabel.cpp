/*
 * Keeps the stored text apart from the shown one, so each resize elides the full text again and
 * not an already shortened one. Changes of text, eliding or size all pass through UpdateViewText.
 */
#include "Widgets/ZLabel.h"

#include "Widgets/PlainToolTip.h"

namespace {

QChar const leftToRightEmbedding(0x202A);
QChar const popDirectionalFormatting(0x202C);

} // namespace

char const* const ZLabel::CLICKABLE = "clickable";

ZLabel::ZLabel(QWidget* parent)
    : QLabel(parent)
    , m_storedText(QStringLiteral("ZLabel"))
    , m_shownText(m_storedText)
{
    QLabel::setText(m_shownText);
}

QString ZLabel::originalText() const
{
    // The initial text set by the constructor carries no direction marks and is returned as it is.
    if (!m_storedText.startsWith(leftToRightEmbedding))
        return m_storedText;
    QString text = m_storedText;
    text.remove(leftToRightEmbedding);
    text.remove(popDirectionalFormatting);
    return text;
}

void ZLabel::setOriginalText(QString const& text)
{
    if (originalText() == text)
        return;
    m_storedText = leftToRightEmbedding + text + popDirectionalFormatting;
    UpdateViewText();
    emit originalTextChanged(text);
}

void ZLabel::setEliding(bool eliding)
{
    if (eliding == m_eliding)
        return;
    m_eliding = eliding;
    UpdateViewText();
}

void ZLabel::setClickable(bool clickable)
{
    m_clickable = clickable;
}

void ZLabel::UpdateViewText()
{
    // The frame takes space on both sides: a width of 100 with a frame of 2 leaves 96 for the
    // text.
    m_shownText = m_eliding ? fontMetrics().elidedText(m_storedText, Qt::ElideRight, width() - 2 * frameWidth())
                            : m_storedText;
    QLabel::setText(m_shownText);
    QString const full = m_shownText == m_storedText ? QString() : m_storedText;
    // A plain text label needs its tool tip escaped, or markup in the text would be rendered
    // there.
    setToolTip(textFormat() == Qt::PlainText ? plainToolTip(full) : full);
}

void ZLabel::resizeEvent(QResizeEvent* event)
{
    UpdateViewText();
    QLabel::resizeEvent(event);
}

void ZLabel::mousePressEvent(QMouseEvent* event)
{
    if (m_clickable)
        emit clicked();
    QLabel::mousePressEvent(event);
}
