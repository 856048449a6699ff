#pragma once

#include <QSplitter>

// A splitter that measures its widgets after a change of style only when it is on the screen.
// A hidden splitter measures them again when it shows; before that, the measure would only be
// thrown away, and a style sheet applied to a window being built restyles every widget below
// the splitter after it, so that each of them would be measured twice before the first show.
class ZSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit ZSplitter(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};
