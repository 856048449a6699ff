#pragma once

#include "State/Controller.h"

#include "Timeline/ClipTiming.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace State {

// The clips one copy took from a document, by clip id: each clip's archive (without its
// document and file), its timing when copied, the images of all archives and the links of the
// copied slaves, also to masters that were not copied. Every archived id holds one reference
// on its clip record.
struct Controller::Clipboard
{
    Timings timings;
    QMap<long long, QByteArray> archives;
    QMap<QString, QByteArray> images;
    Links links;

    void clear()
    {
        timings.clear();
        archives.clear();
        images.clear();
        links.clear();
    }
};

// The working state of one paste.
struct Controller::PasteContext
{
    PasteContext(Timeline::Object const* target, Timings clipboardTimings, Links clipboardLinks, long long at);

    Timeline::Object const* timeline;
    // The clipboard timings still to be placed.
    Timings timings;
    Links links;
    long long position;
    // The start of the first clip in paste order; -1 without any.
    long long origin;
    // Where the next pasted video clip starts.
    long long videoCursor;
    // The ids by track, then start, then id.
    QList<long long> order;
    Timings placed;
    // Placed slave to (its placed master, offset).
    Links placedLinks;
    // The end of the document's video track before the paste.
    long long videoEnd;
};

} // namespace State
