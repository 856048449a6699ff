#pragma once

#include <QByteArray>
#include <QSize>

// Reads an SVG file's first bytes up to the end of its root element's start tag, without parsing
// the document: the declaration, comments and a document type without inner subset before it
// are skipped; anything else that it does not take plainly (a prefix, an entity, a tag cut
// short) makes it give up, and the document has to be parsed after all.
class SvgRootTag
{
public:
    explicit SvgRootTag(QByteArray const& head);

    // The size that the root element's "width" and "height" state in whole pixels, as "16" or
    // "16px"; invalid when they state none that plainly.
    QSize statedSize();

private:
    struct Skipped
    {
        char const* opening;
        char const* closing;
    };

    // Past what comes before the root element, to the first attribute of its start tag.
    bool reachRoot();
    // The next attribute of the start tag; false at its end, noted in `isClosed`, or where the
    // tag is not plain.
    bool nextAttribute(QByteArray& name, QByteArray& value);
    bool startsWith(char const* prefix) const;
    void skipSpace();

    QByteArray const text;
    int at = 0;
    bool isClosed = false;
};
