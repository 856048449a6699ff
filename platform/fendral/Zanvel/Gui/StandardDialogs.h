#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>

namespace Zanvel {
namespace Gui {

// What a file or folder dialog is asked to show.
struct FileDialogRequest
{
    enum Kind
    {
        OpenFiles,
        OpenFile,
        SaveFile,
        ExistingDirectory,
    };

    Kind kind;
    QWidget* parent;
    QString caption;
    QString directory;
    QString filter;
    QString* selectedFilter; // in and out; null for folder dialogs
    QFileDialog::Options options;
};

// The application's modal file and folder dialogs. Each returns the chosen path or paths, or
// an empty result when the user cancels.
class StandardDialogs
{
public:
    static QStringList getOpenFileNames(QWidget* parent, QString const& caption, QString const& directory,
        QString const& filter, QString* selectedFilter, QFileDialog::Options options);
    static QString getOpenFileName(QWidget* parent, QString const& caption, QString const& directory,
        QString const& filter, QString* selectedFilter, QFileDialog::Options options);
    static QString getSaveFileName(QWidget* parent, QString const& caption, QString const& path,
        QString const& filter, QString* selectedFilter, QFileDialog::Options options);
    static QString getExistingDirectory(QWidget* parent, QString const& caption, QString const& directory,
        QFileDialog::Options options);

    // Shows the dialog of a request and returns the chosen paths: at most one for all kinds but
    // OpenFiles, none when cancelled.
    using Runner = std::function<QStringList(FileDialogRequest const&)>;

    // Puts another runner in place of Qt's dialogs while it lives (tests script the user's
    // choice with it). GUI thread only; guards nest.
    class ScopedRunner
    {
    public:
        explicit ScopedRunner(Runner runner);
        ~ScopedRunner();

        ScopedRunner(ScopedRunner const&) = delete;
        ScopedRunner& operator=(ScopedRunner const&) = delete;

    private:
        Runner previous_;
    };

private:
    static QStringList run(FileDialogRequest const& request);
};

} // namespace Gui
} // namespace Zanvel
