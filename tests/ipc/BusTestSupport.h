#pragma once

#include "Bazaar.h"

#include "TestWaits.h"

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Each test meets its peers in a folder of its own.
class RuntimeFolder
{
public:
    RuntimeFolder()
        : folder_(QDir::tempPath() + QStringLiteral("/bus-XXXXXX"))
    {
        qputenv("XDG_RUNTIME_DIR", folder_.path().toUtf8());
    }

    ~RuntimeFolder() { qunsetenv("XDG_RUNTIME_DIR"); }

    QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
};

// What a context's listener heard, one line per call.
class Recorder : public Zanvel::Bazaar::Listener
{
public:
    void OnMessage(QString const& sender, QByteArray const& data) override
    {
        events << QStringLiteral("message %1 %2").arg(sender, QString::fromUtf8(data));
    }
    void OnResult(long long id, Zanvel::Bazaar::Error error, QString const&) override
    {
        events << QStringLiteral("result %1 %2").arg(id).arg(Zanvel::Bazaar::GetErrorString(error));
    }
    void OnNewMember(QString const& name) override { events << QStringLiteral("new ") + name; }
    void OnMemberQuit(QString const& name) override { events << QStringLiteral("quit ") + name; }

    bool heard(QString const& event) const { return events.contains(event); }

    QStringList events;
};

// A helper program of the tests, talked to by lines on its standard input and output. Waits
// run this process's event loop, so that contexts of the test itself keep working meanwhile.
class HelperProcess
{
public:
    HelperProcess(QString const& program, QStringList const& arguments)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, arguments);
        EXPECT_TRUE(process_.waitForStarted()) << program.toStdString();
    }

    ~HelperProcess()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        send(QStringLiteral("exit"));
        process_.closeWriteChannel();
        if (!waitUntil([this] { return process_.state() == QProcess::NotRunning; }))
            process_.kill();
        process_.waitForFinished(1000);
    }

    void send(QString const& line) { process_.write((line + QLatin1Char('\n')).toUtf8()); }

    // The first line not yet taken that starts with the given text; empty after a long wait.
    QString expect(QString const& start)
    {
        QString found;
        bool const came = waitUntil([&] {
            readLines();
            for (int i = 0; i < lines_.size(); ++i)
            {
                if (lines_[i].startsWith(start))
                {
                    found = lines_.takeAt(i);
                    return true;
                }
            }
            return false;
        });
        EXPECT_TRUE(came) << "no line " << start.toStdString() << " among " << lines_.join('|').toStdString();
        return found;
    }

    // Whether such a line came by now, without waiting.
    bool said(QString const& line)
    {
        readLines();
        return lines_.contains(line);
    }

    void kill()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

    // Ends the helper and gives its exit code, running this process's loop meanwhile.
    int finish()
    {
        EXPECT_TRUE(waitUntil([this] { return process_.state() == QProcess::NotRunning; }));
        return process_.exitCode();
    }

    qint64 pid() const { return process_.processId(); }
    QProcess& process() { return process_; }

private:
    void readLines()
    {
        while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
    }

    QProcess process_;
    QStringList lines_;
};
