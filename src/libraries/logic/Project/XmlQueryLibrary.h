#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The XQuery evaluation of the project reader, in a module of its own (XmlQueryModule.cpp) that
// is opened when a bundle or an archive is first queried: the program does not load Qt's XML
// patterns library, the largest it links, before it opens a project.
struct XmlQueryLibrary
{
    // The strings that the XQuery 1.0 `query` gives over the document `xml`; false when the
    // query is not valid or its evaluation fails.
    using Evaluate = bool (*)(QByteArray const& xml, QString const& query, QStringList* results);

    Evaluate evaluate = nullptr;

    // The module's functions, looked up once, by the first caller of any thread; nullptr, and
    // logged, when the module or one of them cannot be found.
    static XmlQueryLibrary const* get();
};
