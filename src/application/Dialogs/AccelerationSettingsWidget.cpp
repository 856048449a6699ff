/*
 * Lets the user switch the two Intel media accelerators on and off for encoding and decoding. The
 * constructor ties each check box to its accelerator type through a dynamic property, shows the
 * state found in the core's codec policies and only then starts listening for changes. A changed
 * box is merely noted in dirtyBoxes; the policies are altered, saved and handed to the core when
 * the widget is destroyed. Boxes that were not touched leave their codecs as they were.
 */
#include "AccelerationSettingsWidget.h"

#include "ui_AccelerationSettingsWidget.h"

#include "Codec/CodecPolicy.h"
#include "Workaround.h"

#include "Zanvel/App/AccelerationHelper.h"
#include "Zanvel/App/Application.h"
#include "Zanvel/App/CodecPolicyController.h"
#include "Zanvel/Core/CoreManager.h"
#include "Zanvel/Util/StringConversion.h"

#include <QSignalMapper>

#include <glog/logging.h>

#include <exception>
#include <string>
#include <vector>

using Zanvel::App::AccelerationHelper;
using Zanvel::Conf::IFormatCodecVideo;

namespace {

char const* const kAcceleration = "acceleration";

// Any state other than "some" or "all" shows as unchecked.
Qt::CheckState selectionStateToQtCheckState(int state)
{
    switch (state)
    {
    case Zanvel::Core::SELECTION_SOME:
        return Qt::PartiallyChecked;
    case Zanvel::Core::SELECTION_ALL:
        return Qt::Checked;
    default:
        return Qt::Unchecked;
    }
}

IFormatCodecVideo::AcceleratorType typeOf(QCheckBox const* box)
{
    // A box without the property would read as 0, so the constructor sets it before anything calls
    // this.
    return static_cast<IFormatCodecVideo::AcceleratorType>(box->property(kAcceleration).toInt());
}

// Switches the accelerator's implementations of every codec of one side off or on.
void switchImplementations(AccelerationHelper::PolicyPtr const& policy, IFormatCodecVideo::AcceleratorType type,
    bool off, void (*codecs)(IFormatCodecVideo::AcceleratorType, std::vector<std::string>&),
    std::string (*implementation)(IFormatCodecVideo::AcceleratorType, std::string const&))
{
    // The first callback lists the codec ids the accelerator handles, and the second names its
    // implementation of each. Only those implementations are switched; others for the same codec
    // keep their setting.
    std::vector<std::string> codecIds;
    codecs(type, codecIds);
    for (std::string const& codecId : codecIds)
        policy->SetDisabled(codecId, implementation(type, codecId), off);
}

} // namespace

AccelerationSettingsWidget::AccelerationSettingsWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui_AccelerationSettingsWidget)
{
    ui->setupUi(this);
    Workaround::Ui::apply(this);
    ui->useIntelMediaHW->setProperty(kAcceleration, int(IFormatCodecVideo::ACCELERATOR_INTEL_MEDIA_HW));
    ui->useIntelMediaSW->setProperty(kAcceleration, int(IFormatCodecVideo::ACCELERATOR_INTEL_MEDIA_SW));

    // Runs before the signals are connected, so that setting the initial check state does not mark
    // a box as changed.
    showAccelerator(ui->useIntelMediaHW, ui->labelIntelMediaHW, ui->pictureIntelMediaHW);
    showAccelerator(ui->useIntelMediaSW, ui->labelIntelMediaSW, ui->pictureIntelMediaSW);
    // isHidden() reports the box's own flag. isVisible() would be false here in any case, because
    // the widget itself is not on screen yet.
    ui->intelMediaLearnMore->setVisible(!ui->useIntelMediaHW->isHidden() || !ui->useIntelMediaSW->isHidden());

    auto* const mapper = new QSignalMapper(this);
    for (QCheckBox* box : {ui->useIntelMediaHW, ui->useIntelMediaSW})
    {
        // Each box is mapped to itself, so the slot learns which one changed; stateChanged alone
        // carries just the new state.
        mapper->setMapping(box, box);
        connect(box, &QCheckBox::stateChanged, mapper, qOverload<>(&QSignalMapper::map));
    }
    connect(mapper, &QSignalMapper::mappedWidget, this, &AccelerationSettingsWidget::markAccelerationAsDirty);

    Zanvel::App::Application const* const application = Zanvel::App::Application::Instance();
    QString const address = application != nullptr
        ? Zanvel::Util::fromUtf8(application->GetUrl(Zanvel::URLKeys::INTELMEDIA_ENCODING_MORE_URL_settings))
        : QString();
    // Both texts go in with a single arg() call, so a percent sequence such as "%2F" in the
    // address is not taken for the second placeholder. Escaping keeps a quote in the address from
    // ending the attribute.
    ui->intelMediaLearnMore->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), tr("Learn more")));
    // The link goes through the links manager, which opens web addresses only.
    connect(ui->intelMediaLearnMore, &QLabel::linkActivated, this, &AccelerationSettingsWidget::openLearnMore);

    // An explicit hide persists when the parent is shown; the widget appears once it is shown
    // itself.
    setVisible(false);
}

AccelerationSettingsWidget::~AccelerationSettingsWidget()
{
    // An exception that left the destructor would end the program, so failures are only logged.
    try
    {
        // The check boxes are child widgets, deleted later by the QWidget base, so their state can
        // still be read here.
        writePolicies();
    }
    catch (std::exception const& failure)
    {
        LOG(ERROR) << "The acceleration settings could not be written: " << failure.what();
    }
    catch (...)
    {
        LOG(ERROR) << "The acceleration settings could not be written";
    }
    delete ui;
}

void AccelerationSettingsWidget::showAccelerator(QCheckBox* box, QWidget* label, QWidget* picture)
{
    IFormatCodecVideo::AcceleratorType const type = typeOf(box);
    bool const available = AccelerationHelper::IsAcceleratorAvailable(type);
    bool const supported = AccelerationHelper::IsAcceleratorSupported(type);
    for (QWidget* part : {static_cast<QWidget*>(box), label, picture})
    {
        // Availability decides whether the three parts are shown, support whether they can be
        // used. An accelerator that is available but not supported appears greyed out, without its
        // state being read.
        part->setVisible(available);
        part->setEnabled(supported);
    }
    if (!supported)
        return;
    Zanvel::Core::CoreManager const* const core = Zanvel::Core::CoreManager::Instance();
    // Setting a partial state also turns on the box's tristate mode.
    box->setCheckState(selectionStateToQtCheckState(
        AccelerationHelper::IsAcceleratorEnabled(type, core->GetEncoderPolicy(), core->GetDecoderPolicy())));
}

void AccelerationSettingsWidget::markAccelerationAsDirty(QWidget* box)
{
    auto* const checkBox = qobject_cast<QCheckBox*>(box);
    if (checkBox == nullptr)
        return;
    // After the first change the box has two states only, so a user cannot click back to "some",
    // which could not be written as a plain on or off.
    checkBox->setTristate(false);
    // A box toggled back to its old state stays in the set, and its current state is written.
    dirtyBoxes.insert(checkBox);
}

void AccelerationSettingsWidget::openLearnMore()
{
    if (Zanvel::App::Application const* const application = Zanvel::App::Application::Instance())
        application->GetLinksManager()->OpenLink(Zanvel::URLKeys::INTELMEDIA_ENCODING_MORE_URL_settings);
}

// A policy slot that was never filled starts from the program's own default policy.
void AccelerationSettingsWidget::writePolicies()
{
    // Without a change neither the policies nor the stored settings are touched, which preserves a
    // partly enabled accelerator.
    if (dirtyBoxes.isEmpty())
        return;
    Zanvel::Core::CoreManager* const core = Zanvel::Core::CoreManager::Instance();
    AccelerationHelper::PolicyPtr decoders = core->GetDecoderPolicy();
    AccelerationHelper::PolicyPtr encoders = core->GetEncoderPolicy();
    if (!decoders)
        decoders = CodecPolicy::decoderPolicy();
    if (!encoders)
        encoders = CodecPolicy::encoderPolicy();
    for (QCheckBox const* box : qAsConst(dirtyBoxes))
    {
        // One box governs both directions: unchecked disables the accelerator's encoders and its
        // decoders.
        bool const off = !box->isChecked();
        switchImplementations(encoders, typeOf(box), off, &IFormatCodecVideo::GetAcceleratedEncoderCodecs,
            &IFormatCodecVideo::GetAcceleratedEncoder);
        switchImplementations(decoders, typeOf(box), off, &IFormatCodecVideo::GetAcceleratedDecoderCodecs,
            &IFormatCodecVideo::GetAcceleratedDecoder);
    }
    using Zanvel::App::CodecPolicyController;
    Zanvel::App::Application const* const application = Zanvel::App::Application::Instance();
    boost::shared_ptr<Zanvel::App::ISettingsManager> const store =
        application != nullptr ? application->GetSettingsManager() : nullptr;
    if (store)
    {
        // Both policies share one store, and the prefixes keep their entries apart.
        CodecPolicyController::SaveToSettings(decoders, CodecPolicyController::PREFIX_DECODER, *store);
        CodecPolicyController::SaveToSettings(encoders, CodecPolicyController::PREFIX_ENCODER, *store);
    }
    else
    {
        LOG(ERROR) << "No settings store: the acceleration settings last until the program ends";
    }
    // Also runs without a store, so the choice still applies to the running program. A default
    // policy taken for an empty slot reaches the core only here.
    core->SetDecoderPolicy(decoders);
    core->SetEncoderPolicy(encoders);
}
