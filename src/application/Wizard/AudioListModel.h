#pragma once

#include "Slideshow/View.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QTimer>

#include <memory>

namespace Media {
class File;
} // namespace Media

// The music tracks of one slideshow as a flat list, in the slideshow's order, each row with a
// small preview player: the row editors play and pause a track, move its playing position, set
// its volume and trim borders and remove it, all through changeItem and removeItem, which turn
// the edits into requests to the slideshow's owner. One track plays at a time, on a private
// composition, playback record and audio output of the model's own. GUI thread only.
class AudioListModel
    : public QAbstractListModel
    , private Slideshow::View
{
    Q_OBJECT

public:
    enum Role
    {
        NameRole = 257,
        DurationRole,
        PositionRole,
        // The volume in quarters of a percent step: the editor's control runs 0..100 for 0..400 %.
        VolumeRole,
        PlayingRole,
        CurrentRole,
        PlayableRole,
        StartRole,
        EndRole,
    };

    // What one row shows. Times in milliseconds.
    struct AudioDescription
    {
        Slideshow::Audio const* audio = nullptr;
        QString name;
        long long duration = 0;
        long long position = 0;
        long long start = 0;
        long long end = 0;
        int volume = 100;
        bool playing = false;
        // Not broken, and its file has a composition with a sound output.
        bool playable = false;
        // The row last started; its position is where it resumes.
        bool current = false;

        bool operator==(AudioDescription const& other) const;
        bool operator!=(AudioDescription const& other) const;
    };

    explicit AudioListModel(QObject* parent = nullptr);
    ~AudioListModel() override;

    void setSlideshow(Slideshow::Object const* slideshow);

    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    QVariant data(QModelIndex const& index, int role) const override;
    bool removeRows(int row, int count, QModelIndex const& parent = QModelIndex()) override;
    virtual int visibleRowCount() const;

    int itemPosition(Slideshow::Audio const* audio) const;
    int playingItemPosition() const;
    // Whether the preview's refresh timer runs (only while a track plays).
    bool isRefreshing() const;

public slots:
    void stop();
    void removeItem(QModelIndex const& index);
    void changeItem(QModelIndex const& index, int role, QVariant const& value);
    void fakeUpdate();

signals:
    void hasVisibleItems(bool visible);

private:
    class PreviewPlayer;

    void audioAdded(Slideshow::Audio const* audio) override;
    void audioRemoved(Slideshow::Audio const* audio) override;
    using Slideshow::View::audioChanged;
    void audioChanged(Slideshow::Audio const* audio, Slideshow::Audio const* old) override;

    Slideshow::Object const* slideshow() const;
    bool isValidRow(QModelIndex const& index) const;
    void arrangeItems();
    // Stores the row and signals it when it differs from the stored one.
    void storeRow(int row, AudioDescription const& description);
    void startPlaying(Slideshow::Audio const* audio);
    void stopPlaying();
    void setItemLeftBorder(Slideshow::Audio const* audio, long long ms);
    void setItemRightBorder(Slideshow::Audio const* audio, long long ms);
    void setItemBorder(Slideshow::Audio const* audio, long long ms, long long AudioDescription::*shown,
                       long long Slideshow::Audio::*stored);
    void changeVolume(Slideshow::Audio const* audio, int volume);
    void updatePlayingStatus();
    void updatePlayingPosition(long long ms);

    static bool isPlayable(Slideshow::Audio const* audio);
    static Media::File const* fileOf(Slideshow::Audio const* audio);

    QList<AudioDescription> rows;
    std::unique_ptr<PreviewPlayer> player;
    // Repaints the rows every 100 ms while a track plays, and never while none does.
    QTimer refreshTimer;
};
