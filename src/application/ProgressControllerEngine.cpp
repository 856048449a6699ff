#include "ProgressControllerEngine.h"

#include "ModalProgress.h"

#include "Progress/Object.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>

namespace Progress {

namespace {

// How long work runs before its dialog shows.
constexpr int showDelayMs = 400;

QString textOf(Types::String const* text)
{
    return text ? QString(*text) : QString();
}

} // namespace

Controller::Engine::Engine(Controller& owningController, Progress::Object* record)
    : Message::Details::Agent(static_cast<Message::Details::Agent const&>(owningController))
    , controller(owningController)
    , progressDialog(ModalProgress::make(owningController.parentWidget))
    , cancelButton(new QPushButton())
    , object(record)
{
    fixHolders(*object);
    object->isCanceled = false;
    doAdd(object, true);

    progressDialog->setCancelButton(cancelButton.data());
    // Qt's own cancel handling stays: it hides and resets the dialog at once.
    QObject::connect(progressDialog, &QProgressDialog::canceled, progressDialog, [this] { cancelByUser(); },
                     Qt::DirectConnection);
    showTexts();
    showTimer.setSingleShot(true);
    QObject::connect(&showTimer, &QTimer::timeout, progressDialog, [dialog = progressDialog] { dialog->show(); });
    showTimer.start(showDelayMs);
}

Controller::Engine::~Engine()
{
    showTimer.stop();
    if (progressDialog)
    {
        progressDialog->reset();
        bool const wasActive = QApplication::activeWindow() == progressDialog;
        progressDialog->hide();
        giveBackActivation(wasActive);
    }
    Message::View<Progress::Object>::removeRequested(object);
    delete object;
    // Later: the end may come from inside the dialog's own Cancel handling.
    if (progressDialog)
        progressDialog->deleteLater();
}

// A modal dialog that had the keyboard leaves it to nobody when it hides, unless a window
// manager hands it on: the modal dialog still open under it, or else the window, takes it back,
// so that keys and the menus' shortcuts work again without a click.
void Controller::Engine::giveBackActivation(bool dialogWasActive) const
{
    if (!dialogWasActive)
        return;
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr && controller.parentWidget != nullptr)
        window = controller.parentWidget->window();
    if (window != nullptr && window->isVisible())
        window->activateWindow();
}

void Controller::Engine::changeRequested(Progress::Object* record, Progress::Object* requested)
{
    if (progressDialog)
    {
        progressDialog->setRange(0, requested->total);
        progressDialog->setValue(requested->passed);
    }
    fixHolders(*requested);
    changing = true;
    if (progressDialog)
    {
        showTexts();
        ModalProgress::fitToContents(progressDialog);
    }
    // The dialog repaints and a Cancel click arrives, also while the sender keeps the GUI
    // thread busy.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    changing = false;
    if (removeAfterChange)
    {
        end();
        return;
    }
    requested->isCanceled = cancelled;
    Message::View<Progress::Object>::changeRequested(record, requested);
}

void Controller::Engine::removeRequested(Progress::Object*)
{
    if (changing)
    {
        removeAfterChange = true;
        return;
    }
    end();
}

void Controller::Engine::canceled(Progress::Object const*)
{
    cancelled = true;
    if (cancelButton)
        cancelButton->setEnabled(false);
}

void Controller::Engine::fixHolders(Progress::Object& record)
{
    labelHolder = Types::String(textOf(record.label));
    titleHolder = Types::String(textOf(record.title));
    cancelTextHolder = Types::String(textOf(record.cancelButtonText));
    record.label = &labelHolder;
    record.title = &titleHolder;
    record.cancelButtonText = &cancelTextHolder;
}

void Controller::Engine::showTexts()
{
    progressDialog->setLabelText(labelHolder);
    progressDialog->setWindowTitle(titleHolder);
    cancelButton->setText(cancelTextHolder);
}

void Controller::Engine::cancelByUser()
{
    if (cancelled)
        return;
    Progress::Object value(*object);
    value.isCanceled = true;
    doChange(object, &value);
}

void Controller::Engine::end()
{
    controller.engineEnded(this);
    delete this;
}

} // namespace Progress
