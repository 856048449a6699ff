#pragma once

#include "Zanvel/Gui/StandardDialogs.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <vector>

// A file dialog request as the code under test made it.
struct RecordedRequest
{
    Zanvel::Gui::FileDialogRequest::Kind kind;
    QWidget* parent;
    QString caption;
    QString directory;
    QString filter;
    bool hasSelectedFilter;
    QString selectedFilter;
    QFileDialog::Options options;
};

// Plays the user at the file dialogs while it lives: answers each dialog with the next of the
// given answers (a cancel once they run out) and records every request.
class ScriptedDialogs
{
public:
    explicit ScriptedDialogs(QList<QStringList> answers);

    std::vector<RecordedRequest> requests;

private:
    QStringList answer(Zanvel::Gui::FileDialogRequest const& request);

    QList<QStringList> answers_;
    Zanvel::Gui::StandardDialogs::ScopedRunner runner_;
};

// Closes every message box that opens while it lives, as the user pressing OK, and keeps what
// each showed.
class MessageBoxCloser
{
public:
    MessageBoxCloser();

    QStringList titles;
    QStringList texts;

private:
    void closeOpenBox();

    QTimer timer_;
};
