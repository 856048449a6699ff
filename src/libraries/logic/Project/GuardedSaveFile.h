#pragma once

#include <QIODevice>
#include <QSaveFile>
#include <QString>

// The device a bundle is written into: a temporary file next to the target that replaces the
// target only on commit. The ZIP layer mishandles its own write errors (after a failed close
// it closes the archive a second time), so this device never reports one to it: it keeps the
// first failure, drops everything written after it, and commit() then refuses.
class GuardedSaveFile : public QIODevice
{
public:
    explicit GuardedSaveFile(QString const& path);

    // Opens the temporary file for writing; false with the reason in failure().
    bool start();
    // Flushes the temporary file to disk and moves it over the target; false, with the target
    // untouched, when any write failed or the move did.
    bool commit();
    // The first failure; empty while all went well.
    QString failure() const;

    bool isSequential() const override;
    bool seek(qint64 position) override;
    qint64 size() const override;

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(char const* data, qint64 size) override;

private:
    void fail(QString const& what);

    QSaveFile m_file;
    QString m_failure;
};
