/*
 * Renumbers the "track" elements found under the first "clips" element: parse() collects them, and
 * adapt() swaps each known old number for its value in a table the constructor fills.
 */
#include "Project/TrackValueAdapter.h"

#include "Project/DomHelpers.h"

#include <QDomNodeList>

namespace Project {

class TrackValueAdapter::Impl
{
public:
    Impl()
    {
        tracks.insert(1, 16); // video
        tracks.insert(2, 48); // audio of video clips
        tracks.insert(3, 64); // linked audio
        tracks.insert(4, 80); // titles
        tracks.insert(5, 96); // independent audio
    }

    void adapt(QDomDocument const& document)
    {
        if (!parse(document))
            return;
        for (QDomElement& track : trackFields) {
            long long const old = Dom::number(track, QStringLiteral("value"));
            // Other numbers stay as they are; without the range check value() would turn them into
            // 0. The old 3 becomes 64, and as the new values start at 16, a converted number is
            // not converted again.
            if (old >= 1 && old <= 5)
                track.setAttribute(QStringLiteral("value"), QString::number(tracks.value(static_cast<int>(old))));
        }
    }

private:
    bool parse(QDomDocument const& document)
    {
        Dom::ArchiveElements const found = Dom::archiveElements(document, {QStringLiteral("clips")});
        if (found.archive.isNull())
            return false;
        // The timeline's clip map: each value is a clip's timing, held inside the map.
        QDomNodeList const tracks = found.named[0].value(0).elementsByTagName(QStringLiteral("track"));
        // Here tracks is the local node list, which hides the member map of the same name.
        for (int i = 0; i < tracks.size(); ++i)
            trackFields.append(tracks.item(i).toElement());
        return true;
    }

    QList<QDomElement> trackFields;
    QMap<int, int> tracks;
};

TrackValueAdapter::TrackValueAdapter() : m_impl(std::make_unique<Impl>()) {}

TrackValueAdapter::~TrackValueAdapter() = default;

void TrackValueAdapter::adapt(QDomDocument& document)
{
    m_impl->adapt(document);
}

} // namespace Project
