#include "Project/GuardedSaveFile.h"

GuardedSaveFile::GuardedSaveFile(QString const& path)
    : m_file(path)
{
}

bool GuardedSaveFile::start()
{
    // Unbuffered, so that every failure shows at the write that meets it, with the system's
    // reason: a buffer flushed later can only report a short write, without one.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(QStringLiteral("Can not create %1: %2").arg(m_file.fileName(), m_file.errorString()));
        return false;
    }
    return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool GuardedSaveFile::commit()
{
    close();
    if (!m_failure.isEmpty()) {
        m_file.cancelWriting();
        return false;
    }
    if (!m_file.commit()) {
        fail(QStringLiteral("Can not save %1: %2").arg(m_file.fileName(), m_file.errorString()));
        return false;
    }
    return true;
}

QString GuardedSaveFile::failure() const
{
    return m_failure;
}

bool GuardedSaveFile::isSequential() const
{
    return false;
}

bool GuardedSaveFile::seek(qint64 position)
{
    if (m_failure.isEmpty() && !m_file.seek(position))
        fail(QStringLiteral("Can not seek in %1: %2").arg(m_file.fileName(), m_file.errorString()));
    return QIODevice::seek(position);
}

qint64 GuardedSaveFile::size() const
{
    return m_file.size();
}

qint64 GuardedSaveFile::readData(char*, qint64)
{
    return -1;
}

// A short write is no failure yet: the next attempt says whether the disk is full.
qint64 GuardedSaveFile::writeData(char const* data, qint64 size)
{
    qint64 done = 0;
    while (m_failure.isEmpty() && done < size) {
        qint64 const written = m_file.write(data + done, size - done);
        if (written <= 0)
            fail(QStringLiteral("Can not write %1: %2").arg(m_file.fileName(), m_file.errorString()));
        else
            done += written;
    }
    return size;
}

void GuardedSaveFile::fail(QString const& what)
{
    if (m_failure.isEmpty())
        m_failure = what;
}
