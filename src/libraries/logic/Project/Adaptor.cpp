#include "Project/Adaptor.h"

#include "Project/ChromaKeyPiPAdaptor.h"
#include "Project/EffectNamespaceAdaptor.h"
#include "Project/EnumcastAdaptor.h"
#include "Project/PenEnableAdaptor.h"
#include "Project/PresetSettingsAdapter.h"
#include "Project/StabilizationAdaptor.h"
#include "Project/TrackValueAdapter.h"
#include "Project/TransposeEffectAdaptor.h"
#include "Project/XmlBounds.h"

#include <QDomDocument>
#include <QXmlStreamReader>

#include <glog/logging.h>

namespace Project {

namespace {

std::vector<UpgradeStep> boundSteps(std::vector<UpgradeStep> const& steps)
{
    std::vector<UpgradeStep> bound;
    for (UpgradeStep const& step : steps) {
        if (step.create)
            bound.push_back(step);
    }
    return bound;
}

bool reportUnreadable(QString const& message, qint64 line, qint64 column, QString* error)
{
    LOG(ERROR) << "Can not parse document XML: " << message.toUtf8().constData();
    LOG(ERROR) << "Error on line: " << line << ", column: " << column;
    if (error)
        *error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
    return false;
}

} // namespace

template <class T>
std::unique_ptr<AbstractAdaptor> makeAdaptor()
{
    return std::make_unique<T>();
}

std::vector<UpgradeStep> upgradeSteps()
{
    return {
        {"Project::TransposeEffectAdaptor", 3, makeAdaptor<TransposeEffectAdaptor>},
        {"Project::EffectNamespaceAdaptor", 3, makeAdaptor<EffectNamespaceAdaptor>},
        {"Project::TrackValueAdapter", 3, makeAdaptor<TrackValueAdapter>},
        {"Project::EnumcastAdaptor", 4, makeAdaptor<EnumcastAdaptor>},
        {"Project::PresetSettingsAdapter", 4, makeAdaptor<PresetSettingsAdapter>},
        {"Project::PenEnableAdaptor", 6, makeAdaptor<PenEnableAdaptor>},
        {"Project::ChromaKeyPiPAdaptor", 7, makeAdaptor<ChromaKeyPiPAdaptor>},
        {"Project::StabilizationAdaptor", 8, makeAdaptor<StabilizationAdaptor>},
    };
}

std::vector<UpgradeStep> stepsForVersion(std::vector<UpgradeStep> const& steps, int version)
{
    std::vector<UpgradeStep> needed;
    for (UpgradeStep const& step : steps) {
        if (version <= step.lastVersion)
            needed.push_back(step);
    }
    return needed;
}

bool needsUpgrade(int version)
{
    return !boundSteps(stepsForVersion(upgradeSteps(), version)).empty();
}

char const* missingUpgradeStep(int version)
{
    for (UpgradeStep const& step : stepsForVersion(upgradeSteps(), version)) {
        if (!step.create)
            return step.adaptorName;
    }
    return nullptr;
}

bool parseDocument(QByteArray const& xml, QDomDocument& document, QString* error)
{
    // The stream reader builds the DOM in about half the time of the SAX parser that setContent
    // runs over bytes; where the two trees could differ, or the text may be out of bounds or not
    // well-formed, the full bounds check and the SAX parser decide as they always did.
    if (XmlBounds::isPlainWithinBounds(xml)) {
        QXmlStreamReader reader(xml);
        reader.setNamespaceProcessing(false);
        if (document.setContent(&reader, false))
            return true;
    }
    XmlBounds::Problem problem;
    if (!XmlBounds::check(xml, &problem))
        return reportUnreadable(problem.message, problem.line, problem.column, error);
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(xml, false, &message, &line, &column))
        return reportUnreadable(message, line, column, error);
    return true;
}

bool adaptOldVersions(int version, QByteArray& xml, QString* error)
{
    return adaptOldVersions(version, xml, upgradeSteps(), error);
}

bool adaptOldVersions(int version, QByteArray& xml, std::vector<UpgradeStep> const& steps,
                      QString* error)
{
    std::vector<UpgradeStep> const toRun = boundSteps(stepsForVersion(steps, version));
    // Without a step to run the text is already current: rewriting it through a DOM would
    // cost a full parse and change nothing that the archive reader looks at.
    if (toRun.empty()) {
        XmlBounds::Problem problem;
        if (!XmlBounds::check(xml, &problem))
            return reportUnreadable(problem.message, problem.line, problem.column, error);
        return true;
    }

    QDomDocument document;
    if (!parseDocument(xml, document, error))
        return false;

    for (UpgradeStep const& step : toRun)
        step.create()->adapt(document);
    xml = document.toByteArray(4);
    return true;
}

} // namespace Project
