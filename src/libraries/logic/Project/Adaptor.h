#pragma once

#include "Project/AbstractAdaptor.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QDomDocument;

namespace Project {

using AdaptorFactory = std::function<std::unique_ptr<AbstractAdaptor>()>;

// One step of the chain: the adaptor that brings documents of stored versions up to
// `lastVersion` (inclusive) one step closer to the current format.
struct UpgradeStep
{
    char const* adaptorName;
    int lastVersion;
    // Empty while the adaptor is not part of the build; the chain runs only bound steps.
    AdaptorFactory create;
};

// The chain's steps in the order they run, with the adaptors this build binds.
std::vector<UpgradeStep> upgradeSteps();

// The steps of `steps` that a document of the stored version needs, in order.
std::vector<UpgradeStep> stepsForVersion(std::vector<UpgradeStep> const& steps, int version);

// Whether a document of the stored version has a bound step to go through.
bool needsUpgrade(int version);

// The first step a document of the stored version needs that this build does not bind, or
// null when every step it needs is bound. Such a document can not be read with its meaning.
char const* missingUpgradeStep(int version);

// Parses the project XML into `document` as the chain does before its steps. False, with the
// reason logged (and put into `error` when given), when the text is not well-formed or exceeds
// the reading limits.
bool parseDocument(QByteArray const& xml, QDomDocument& document, QString* error = nullptr);

// Upgrades the project XML in place from the stored version to the current format. False,
// with `xml` untouched and the reason logged (and put into `error` when given), when the
// document is not well-formed or exceeds the reading limits: the load must fail then.
// A document that needs no bound step keeps its exact bytes.
bool adaptOldVersions(int version, QByteArray& xml, QString* error = nullptr);
bool adaptOldVersions(int version, QByteArray& xml, std::vector<UpgradeStep> const& steps,
                      QString* error = nullptr);

} // namespace Project
