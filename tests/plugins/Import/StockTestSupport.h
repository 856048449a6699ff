#pragma once

#include "EditorCollection/Container.h"
#include "EditorCollection/View.h"
#include "Import/Object.h"

#include "TestStore.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

// Texts in test messages.
inline void PrintTo(QString const& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

// Settings of a stock test: a fresh store, a customization, and a scratch folder whose
// "resources" folder is the downloadable-resources folder.
class StockSettings
{
public:
    StockSettings();
    ~StockSettings();

    StockSettings(StockSettings const&) = delete;
    StockSettings& operator=(StockSettings const&) = delete;

    // The downloadable-resources folder.
    QString resources() const;
    QString scratch(QString const& relative) const;

private:
    QTemporaryDir folder;
    TestStore store;
};

// The stock media page's part: it adds the stock container, observes it and writes down the
// statuses at every status change. It removes and frees the container when it goes.
class StockPage : public EditorCollection::View<Import::Object>
{
public:
    using Collection = EditorCollection::Container<Import::Object>;
    using Statuses = std::map<std::string, int>;

    StockPage();
    ~StockPage() override;

    // The statuses of the file entries, by tag.
    Statuses fileStatuses() const;
    int statusOf(std::string const& tag) const;
    Import::Object const* item(std::string const& tag) const;
    // Drops an entry from the stock container by a change request.
    void dropItem(Import::Object const* item);

    Collection* const container;
    std::vector<Statuses> history;

protected:
    void itemsStatusChanged() override;
};

// The 26 stock files of a test, small texts of their own, with their manifest.
struct StockFiles
{
    StockFiles();

    // Writes the manifest of all files but the left-out keys.
    void writeManifest(QString const& path, QStringList const& leftOut = {}) const;
    // Puts the files (all, or the given keys) into the downloadable-resources folder.
    void install(QString const& resources, QStringList const& keys = {}) const;

    // Relative path ("Music/Adventure.mp3") to its content and its server path.
    QMap<QString, QByteArray> contents;
    QMap<QString, QString> serverPaths;
};

// A tiny HTTP server on 127.0.0.1 that serves the stock files by their server paths and can
// misbehave for one path.
class LocalStockServer : public QTcpServer
{
public:
    enum class Fault
    {
        None,
        NotFound,
        WrongHash,
        Short,
        Oversize,
        // Sends the headers and half the body, then nothing.
        Stall,
        // Like Stall until release() sends the rest.
        Hold,
        // Answers with a redirect to the redirect target.
        Redirect,
    };

    explicit LocalStockServer(StockFiles const& files);

    QString baseAddress() const;
    void setFault(QString const& serverPath, Fault fault);
    void setRedirectTarget(QByteArray const& address);
    void release();

    // The paths asked for, in order.
    QStringList requests;

private:
    void answer(QTcpSocket* socket);

    StockFiles const& files;
    QString faultyPath;
    Fault fault = Fault::None;
    QByteArray redirectTarget;
    QTcpSocket* held = nullptr;
    QByteArray heldRest;
};
