/*
 * Turns button clicks into requests and carries out splitting and deleting on the timeline itself.
 * Both work on the selected clips of the document that timeline() finds in the observed records,
 * so setTimeline has to come first; without a document they do nothing. A change of selection only
 * decides whether the edit button is highlighted.
 */
#include "Edit/EditPanel.h"

#include "ui_EditPanel.h"

#include "Composition/Object.h"
#include "Timeline/Clip.h"
#include "Timeline/Object.h"

#include <QEvent>
#include <QStyle>

namespace {

// Sets a style hint the theme keys on and lets the style apply it at once.
void setStyleHint(QWidget* widget, char const* hint)
{
    // An unchanged hint needs no new polish, so repeated selection changes leave the style alone.
    if (widget->property("styleHint").toString() == QLatin1String(hint))
        return;
    widget->style()->unpolish(widget);
    widget->setProperty("styleHint", hint);
    widget->style()->polish(widget);
}

} // namespace

EditPanel::EditPanel(QWidget* parent)
    : Message::Details::Agent("EditPanel")
    , QWidget(parent)
    , form(new Ui::EditPanel)
{
    form->setupUi(this);
    connect(form->slideShowButton, &QToolButton::clicked, this, &EditPanel::slideshowMasterRequested);
    connect(form->rotateButton, &QToolButton::clicked, this, &EditPanel::rotateRequested);
    connect(form->colorBalanceButton, &QToolButton::clicked, this, &EditPanel::colorCorrectionRequested);
    connect(form->cropButton, &QToolButton::clicked, this, &EditPanel::cropRequested);
    connect(form->editButton, &QToolButton::clicked, this, &EditPanel::editRequested);
}

EditPanel::~EditPanel()
{
    delete form;
}

void EditPanel::setTimeline(Timeline::Object const* document)
{
    // The former document is dropped first, because timeline() returns the first record and could
    // not tell two documents apart.
    if (Timeline::Object const* const observed = timeline())
        timelineForget(observed);
    if (document != nullptr)
        timelineObserve(document);
}

QToolButton* EditPanel::voiceOverButton() const
{
    return form->voiceOverButton;
}

void EditPanel::splitCurrent()
{
    Timeline::Object const* const document = timeline();
    if (document == nullptr || document->composition == nullptr || document->composition->marker == nullptr)
        return;
    long long const playHead = document->composition->marker->position;
    std::map<Timeline::Clip const*, long long> splits;
    for (Timeline::Clip const* clip : selection().selected)
    {
        Timeline::ClipTiming const* const timing = document->timingOf(clip);
        if (timing == nullptr || timing->track == Timeline::VideoSoundTrack)
            continue;
        // The split point counts from the clip's start: a play head at 5000 in a clip that starts
        // at 3000 gives 2000.
        long long const offset = playHead - timing->timestamp;
        // Both parts must keep at least MIN_DURATION, and a part of exactly that length is
        // allowed. A clip shorter than twice MIN_DURATION is therefore never split.
        if (offset >= Timeline::Clip::MIN_DURATION && offset <= timing->duration - Timeline::Clip::MIN_DURATION)
            splits[clip] = offset;
    }
    splitClips(document, splits);
}

void EditPanel::deleteSelected()
{
    Timeline::Object const* const document = timeline();
    if (document == nullptr)
        return;
    Message::View<Timeline::Object>::SetterChain removal(*this, document);
    for (Timeline::Clip const* clip : selection().selected)
        removal->removeClip(clip);
}

void EditPanel::highlightSlideshowButton()
{
    setStyleHint(form->slideShowButton, "active");
}

void EditPanel::clearHighlight()
{
    setStyleHint(form->slideShowButton, "normal");
}

void EditPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        form->retranslateUi(this);
    QWidget::changeEvent(event);
}

void EditPanel::selectionChanged()
{
    Timeline::Object const* const document = timeline();
    Timeline::Clip const* only = nullptr;
    int count = 0;
    if (document != nullptr)
    {
        for (Timeline::Clip const* clip : selection().selected)
        {
            Timeline::ClipTiming const* const timing = document->timingOf(clip);
            // A clip on the sound track of the video is not counted, so a video clip selected with
            // its sound still counts as one.
            if (timing == nullptr || timing->track == Timeline::VideoSoundTrack)
                continue;
            only = clip;
            ++count;
        }
    }
    // The test of count comes first because document and only may be null otherwise; a count of 1
    // proves that both are set.
    bool const marked = count == 1
        && (document->timingOf(only)->track == Timeline::OverlayTrack || only->type == Timeline::Clip::TitleClip);
    setStyleHint(form->editButton, marked ? "active" : "normal");
}

Timeline::Object const* EditPanel::timeline() const
{
    auto const& documents = Timeline::ObjectView::records;
    return documents.empty() ? nullptr : documents.begin()->first;
}
