/*
 * Keeps a row of copied values for each audio track of the slideshow and stands between the
 * editors, the records and the preview player. Record events (audioAdded, audioChanged,
 * audioRemoved) update the rows. The editors' requests arrive in changeItem and removeItem, which
 * write to the records through setter chains or drive the player. The player's state is brought
 * back into the rows by updatePlayingStatus and updatePlayingPosition.
 */
#include "AudioListModel.h"

#include "AudioListModelPreview.h"

#include "Composition/Object.h"
#include "Media/File.h"
#include "Playback/Object.h"
#include "Slideshow/Audio.h"
#include "Slideshow/Object.h"
#include "Types/String.h"

#include <algorithm>

namespace {

// A value of the editors as milliseconds; anything that does not convert reads as 0.
long long audioListMilliseconds(QVariant const& value)
{
    bool converted = false;
    qlonglong const ms = value.toLongLong(&converted);
    return converted ? ms : 0;
}

} // namespace

bool AudioListModel::AudioDescription::operator==(AudioDescription const& other) const
{
    // Must compare every field: storeRow and arrangeItems rely on it to decide whether to signal a
    // row, so a field left out here could change without the views hearing of it.
    return audio == other.audio && name == other.name && duration == other.duration && position == other.position
        && start == other.start && end == other.end && volume == other.volume && playing == other.playing
        && playable == other.playable && current == other.current;
}

bool AudioListModel::AudioDescription::operator!=(AudioDescription const& other) const
{
    return !(*this == other);
}

AudioListModel::AudioListModel(QObject* parent)
    : Message::Details::Agent("AudioListModel")
    , QAbstractListModel(parent)
{
    refreshTimer.setInterval(100);
    connect(&refreshTimer, &QTimer::timeout, this, &AudioListModel::fakeUpdate);
    player = std::make_unique<PreviewPlayer>(*this);
}

AudioListModel::~AudioListModel()
{
    refreshTimer.stop();
    // The pointer is null before the player's destructor runs, so a status or position update that
    // arrives from there returns at once instead of using a player half destroyed.
    player.reset();
}

void AudioListModel::setSlideshow(Slideshow::Object const* slideshow)
{
    // The old slideshow is let go before the new one is observed, because slideshow() takes the
    // first record held as the one shown. A null argument just leaves the model without a
    // slideshow.
    if (Slideshow::Object const* const current = this->slideshow())
        slideshowForget(current);
    if (slideshow)
        slideshowObserve(slideshow);
}

Slideshow::Object const* AudioListModel::slideshow() const
{
    auto const& held = Message::View<Slideshow::Object>::records;
    return held.empty() ? nullptr : held.begin()->first;
}

int AudioListModel::rowCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int AudioListModel::visibleRowCount() const
{
    return rows.size();
}

QVariant AudioListModel::data(QModelIndex const& index, int role) const
{
    if (!isValidRow(index))
        return QVariant();
    AudioDescription const& row = rows.at(index.row());
    switch (role)
    {
    case NameRole:
        return row.name;
    case DurationRole:
        return static_cast<qlonglong>(row.duration);
    case PositionRole:
        return static_cast<qlonglong>(row.position);
    case VolumeRole:
        // The record's volume is four times the editors' value; changeItem multiplies it back. The
        // division drops the remainder: a stored 203 shows as 50, and writing 50 back stores 200.
        return row.volume / 4;
    case PlayingRole:
        return row.playing;
    case CurrentRole:
        return row.current;
    case PlayableRole:
        return row.playable;
    case StartRole:
        return static_cast<qlonglong>(row.start);
    case EndRole:
        return static_cast<qlonglong>(row.end);
    default:
        return QVariant();
    }
}

bool AudioListModel::isValidRow(QModelIndex const& index) const
{
    // Also turns away an index of another model and one kept from before a removal, whose row may
    // now lie past the end.
    return index.isValid() && index.model() == this && index.column() == 0 && index.row() >= 0
        && index.row() < rows.size();
}

bool AudioListModel::removeRows(int row, int count, QModelIndex const& parent)
{
    if (row < 0 || row >= rows.size() || count <= 0)
        return false;
    // Cuts the count to the rows that exist: with 5 rows, a request for 10 from row 3 removes 2.
    // Only the model's rows go; the slideshow is not touched.
    count = std::min(count, rows.size() - row);
    beginRemoveRows(parent, row, row + count - 1);
    rows.erase(rows.begin() + row, rows.begin() + row + count);
    endRemoveRows();
    emit hasVisibleItems(visibleRowCount() > 0);
    return true;
}

int AudioListModel::itemPosition(Slideshow::Audio const* audio) const
{
    auto const found = std::find_if(rows.cbegin(), rows.cend(),
                                    [audio](AudioDescription const& row) { return row.audio == audio; });
    return found == rows.cend() ? -1 : static_cast<int>(found - rows.cbegin());
}

int AudioListModel::playingItemPosition() const
{
    auto const found = std::find_if(rows.cbegin(), rows.cend(), [](AudioDescription const& row) { return row.playing; });
    return found == rows.cend() ? -1 : static_cast<int>(found - rows.cbegin());
}

bool AudioListModel::isRefreshing() const
{
    return refreshTimer.isActive();
}

Media::File const* AudioListModel::fileOf(Slideshow::Audio const* audio)
{
    return audio ? audio->file : nullptr;
}

bool AudioListModel::isPlayable(Slideshow::Audio const* audio)
{
    // Each link is tested before the next is followed, so a null audio or a file without a
    // composition gives false.
    Media::File const* const file = fileOf(audio);
    return audio && !audio->isBroken && file && file->composition && file->composition->audio
        && file->composition->range;
}

void AudioListModel::storeRow(int row, AudioDescription const& description)
{
    if (rows.at(row) == description)
        return;
    rows[row] = description;
    emit dataChanged(index(row), index(row));
}

void AudioListModel::audioAdded(Slideshow::Audio const* audio)
{
    AudioDescription row;
    row.audio = audio;
    row.name = audio->name ? QString(*audio->name) : QString();
    row.duration = audio->sourceDuration;
    row.start = audio->startPosition;
    row.end = audio->endPosition;
    row.volume = audio->volume;
    row.playable = isPlayable(audio);
    // The row is announced where it is really inserted, at the end; arrangeItems then brings it to
    // its place in the slideshow's order.
    beginInsertRows(QModelIndex(), rows.size(), rows.size());
    rows.append(row);
    endInsertRows();
    arrangeItems();
    emit hasVisibleItems(visibleRowCount() > 0);
}

// The rows follow the slideshow's order without moving: each row whose content changed is
// signalled, so the persistent editors stay where they are and show their new rows.
void AudioListModel::arrangeItems()
{
    QList<AudioDescription> const before = rows;
    Slideshow::Object const* const shown = slideshow();
    auto key = [shown](AudioDescription const& row) {
        if (!shown)
            return -1;
        auto const found = std::find(shown->audios.begin(), shown->audios.end(), row.audio);
        // A track that the slideshow does not list gets -1 and sorts to the front. Rows A, C, B
        // for the tracks A, B, C become A, B, C, and only rows 1 and 2 are signalled.
        return found == shown->audios.end() ? -1 : static_cast<int>(found - shown->audios.begin());
    };
    std::sort(rows.begin(), rows.end(),
              [&key](AudioDescription const& a, AudioDescription const& b) { return key(a) < key(b); });
    for (int row = 0; row < rows.size(); ++row)
    {
        if (rows.at(row) != before.at(row))
            emit dataChanged(index(row), index(row));
    }
}

void AudioListModel::audioChanged(Slideshow::Audio const* audio, Slideshow::Audio const*)
{
    int const row = itemPosition(audio);
    if (row < 0)
        return;
    // Starting from the present row keeps what is not read again below, such as the position and
    // the playing and current marks.
    AudioDescription description = rows.at(row);
    description.duration = audio->sourceDuration;
    description.start = audio->startPosition;
    description.end = audio->endPosition;
    description.volume = audio->volume;
    description.playable = isPlayable(audio);
    if (playingItemPosition() == row)
        player->reconnect(audio);
    storeRow(row, description);
}

void AudioListModel::audioRemoved(Slideshow::Audio const* audio)
{
    int const row = itemPosition(audio);
    if (row < 0)
        return;
    // The player is stopped while the row is still there: once it is removed, the same number
    // could mean the next track.
    if (playingItemPosition() == row)
        stopPlaying();
    removeRows(row, 1);
}

void AudioListModel::stop()
{
    stopPlaying();
}

void AudioListModel::removeItem(QModelIndex const& index)
{
    if (!isValidRow(index))
        return;
    if (playingItemPosition() == index.row())
        stopPlaying();
    Slideshow::Object const* const shown = slideshow();
    Slideshow::Audio const* const audio = rows.at(index.row()).audio;
    if (!shown)
        return;
    auto const found = std::find(shown->audios.begin(), shown->audios.end(), audio);
    if (found == shown->audios.end())
        return;
    // A position, unlike an iterator of the shown list, can be applied to the list reached through
    // the chain. The row is not erased here; that is left to audioRemoved.
    long const position = found - shown->audios.begin();
    Slideshow::Details::ObjectViewBase::SetterChain chain(*this, shown);
    chain->audios.erase(chain->audios.begin() + position);
}

void AudioListModel::changeItem(QModelIndex const& index, int role, QVariant const& value)
{
    // The range test depends on the order of the role values: roles outside PositionRole to
    // EndRole are ignored, and those inside it without a case do nothing.
    if (!isValidRow(index) || role < PositionRole || role > EndRole)
        return;
    int const row = index.row();
    Slideshow::Audio const* const audio = rows.at(row).audio;
    switch (role)
    {
    case PositionRole:
        player->seek(audioListMilliseconds(value));
        // Stored without a dataChanged. If the row is the current one, startPlaying later resumes
        // from this value.
        rows[row].position = audioListMilliseconds(value);
        break;
    case VolumeRole:
        changeVolume(audio, value.toInt() * 4);
        break;
    case PlayingRole:
        if (value.toBool())
            startPlaying(audio);
        else
            stopPlaying();
        break;
    case StartRole:
        setItemLeftBorder(audio, audioListMilliseconds(value));
        break;
    case EndRole:
        setItemRightBorder(audio, audioListMilliseconds(value));
        break;
    default:
        break;
    }
}

void AudioListModel::changeVolume(Slideshow::Audio const* audio, int volume)
{
    Slideshow::Details::AudioViewBase::SetterChain chain(*this, audio);
    chain->volume = volume;
}

void AudioListModel::setItemLeftBorder(Slideshow::Audio const* audio, long long ms)
{
    setItemBorder(audio, ms, &AudioDescription::start, &Slideshow::Audio::startPosition);
}

void AudioListModel::setItemRightBorder(Slideshow::Audio const* audio, long long ms)
{
    setItemBorder(audio, ms, &AudioDescription::end, &Slideshow::Audio::endPosition);
}

// The row shows the border at once; the track takes it through its owner.
void AudioListModel::setItemBorder(Slideshow::Audio const* audio, long long ms, long long AudioDescription::*shown,
                                   long long Slideshow::Audio::*stored)
{
    // The two member pointers must name the same border, one in the row and one in the record, as
    // both callers see to.
    int const row = itemPosition(audio);
    if (row < 0)
        return;
    rows[row].*shown = ms;
    emit dataChanged(index(row), index(row));
    Slideshow::Details::AudioViewBase::SetterChain chain(*this, audio);
    (*chain).*stored = ms;
}

// Only a playable track plays: a broken file, or one without its composition yet, has nothing
// that the preview could be pointed at.
void AudioListModel::startPlaying(Slideshow::Audio const* audio)
{
    int const row = itemPosition(audio);
    if (row < 0 || !isPlayable(audio) || !player->playback())
        return;
    // The current row resumes where it was, any other starts at 0. A track stopped at 5000 ms goes
    // on from 5000, but from 0 if another track was started in between, since the loop below moves
    // the current mark.
    player->play(audio, rows.at(row).current ? rows.at(row).position : 0);
    for (int other = 0; other < rows.size(); ++other)
    {
        AudioDescription description = rows.at(other);
        description.current = other == row;
        storeRow(other, description);
    }
}

void AudioListModel::stopPlaying()
{
    player->stop();
}

void AudioListModel::updatePlayingStatus()
{
    // There is no player yet while its constructor runs, and none any more while it is destroyed.
    if (!player)
        return;
    bool const playing = player->isPlaying();
    Media::Audio const* const track = player->track();
    for (int row = 0; row < rows.size(); ++row)
    {
        AudioDescription description = rows.at(row);
        Media::File const* const file = fileOf(description.audio);
        // The playing row is recognized by its composition's audio, the only thing the player's
        // track can be compared with here. The current mark is left alone, so it outlasts a stop.
        description.playing = playing && track && file && file->composition && file->composition->audio == track;
        storeRow(row, description);
    }
    bool const anyPlaying = playingItemPosition() >= 0;
    // Starting a running timer would begin its interval anew, and frequent updates could then hold
    // back the tick, so it is started only when idle.
    if (anyPlaying && !refreshTimer.isActive())
        refreshTimer.start();
    else if (!anyPlaying)
        refreshTimer.stop();
}

void AudioListModel::updatePlayingPosition(long long ms)
{
    if (!player)
        return;
    int const row = playingItemPosition();
    // A repeated position is dropped, so the views are not refreshed for nothing.
    if (row < 0 || rows.at(row).position == ms)
        return;
    rows[row].position = ms;
    emit dataChanged(index(row), index(row));
}

void AudioListModel::fakeUpdate()
{
    // Runs at each tick of the timer, so only while a row plays. It changes no data and just
    // signals the first row; the test matters because an empty list has no such row.
    if (!rows.isEmpty())
        emit dataChanged(index(0), index(0));
}
