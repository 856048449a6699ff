#include "Project/GuardedSaveFile.h"

GuardedSaveFile::GuardedSaveFile(QString const& path)
    : m_file(path)
{
}

bool GuardedSaveFile::start()
{
    if (!m_file.open(QIODevice::WriteOnly)) {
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

qint64 GuardedSaveFile::writeData(char const* data, qint64 size)
{
    if (m_failure.isEmpty() && m_file.write(data, size) != size)
        fail(QStringLiteral("Can not write %1: %2").arg(m_file.fileName(), m_file.errorString()));
    return size;
}

void GuardedSaveFile::fail(QString const& what)
{
    if (m_failure.isEmpty())
        m_failure = what;
}
